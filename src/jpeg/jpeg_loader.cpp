#include "jpeg/jpeg_loader.h"

namespace zova {

// Placeholder until the JPEG codec layer lands: no JPEG loads yet.
HZOVA LoadJpegFile(LPCWSTR) { return 0; }

}  // namespace zova

// Placeholder until the JPEG codec layer lands: nothing is saved yet.
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_SaveJpegFile(HZOVA, LPCWSTR, int) { return 0; }
