#include "picture/whole_file_write.h"

#include "kernel/replacing_file.h"
#include "picture/failure_code.h"

namespace zova {

DWORD WriteWholeFile(LPCWSTR fileName, std::span<const BYTE> bytes) {
    if (!fileName || !fileName[0]) return ERROR_INVALID_PARAMETER;
    ReplacingFile file;
    // Create gives no last error of its own for a name that ends in a folder
    // separator; without one the name is the bad argument.
    SetLastError(ERROR_SUCCESS);
    if (!file.Create(fileName)) {
        const DWORD error = GetLastError();
        return error == ERROR_SUCCESS ? ERROR_INVALID_PARAMETER : ReasonFileFailed(error, FileStep::Open);
    }
    if (!file.Write(bytes.data(), bytes.size())) return ReasonFileFailed(GetLastError(), FileStep::Write);
    if (!file.Commit()) return ReasonFileFailed(GetLastError(), FileStep::Replace);
    return ERROR_SUCCESS;
}

}  // namespace zova
