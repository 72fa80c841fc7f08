#include "file_size_limit.h"

namespace zova::test {

// Windows limits no file's size per process; a full disk needs a volume of
// its own, which a test cannot make without rights it does not have.
FileSizeLimit::FileSizeLimit(uint64_t) : reason_("Windows has no per-process file size limit") {}

FileSizeLimit::~FileSizeLimit() = default;

}  // namespace zova::test
