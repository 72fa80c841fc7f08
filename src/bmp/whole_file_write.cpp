#include "bmp/whole_file_write.h"

#include "kernel/replacing_file.h"
#include "picture/failure_code.h"

namespace zova {

DWORD WriteWholeFile(LPCWSTR fileName, std::initializer_list<FilePart> parts) {
    ReplacingFile file;
    // Each step leaves the system's reason; a failure it does not name is
    // a write the system did not allow.
    if (!file.Create(fileName)) return LastFailureCode(ERROR_ACCESS_DENIED);
    for (const FilePart& part : parts) {
        if (!part.empty() && !file.Write(part.data(), part.size())) return LastFailureCode(ERROR_DISK_FULL);
    }
    if (!file.Commit()) return LastFailureCode(ERROR_ACCESS_DENIED);
    return ERROR_SUCCESS;
}

}  // namespace zova
