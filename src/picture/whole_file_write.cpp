#include "picture/whole_file_write.h"

#include "kernel/replacing_file.h"
#include "picture/failure_code.h"

namespace zova {

DWORD WriteWholeFile(LPCWSTR fileName, std::initializer_list<FilePart> parts) {
    if (!fileName || !fileName[0]) return ERROR_INVALID_PARAMETER;
    ReplacingFile file;
    // Create gives no last error of its own for a name that ends in a folder
    // separator; without one the name is the bad argument.
    SetLastError(ERROR_SUCCESS);
    if (!file.Create(fileName)) {
        const DWORD error = GetLastError();
        return error == ERROR_SUCCESS ? ERROR_INVALID_PARAMETER : ReasonFileFailed(error, FileStep::Open);
    }
    for (const FilePart& part : parts) {
        if (!part.empty() && !file.Write(part.data(), part.size()))
            return ReasonFileFailed(GetLastError(), FileStep::Write);
    }
    if (!file.Commit()) return ReasonFileFailed(GetLastError(), FileStep::Replace);
    return ERROR_SUCCESS;
}

}  // namespace zova
