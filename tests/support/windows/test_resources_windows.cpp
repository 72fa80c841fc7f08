// On Windows the test bitmaps are compiled into each test program from
// test_resources.rc, so the program's own module carries them already.
#include "test_resources.h"

namespace zova::test {

HINSTANCE InstallTestBitmapResources() { return GetModuleHandleW(nullptr); }

}  // namespace zova::test
