#include "gif/gif_loader.h"

namespace zova {

// Placeholder until the GIF decoders land: no GIF loads yet.
HZOVA LoadGifFile(LPCWSTR) { return 0; }

}  // namespace zova
