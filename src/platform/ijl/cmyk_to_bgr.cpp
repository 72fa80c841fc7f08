#include "cmyk_to_bgr.h"

namespace zova::ijl {
namespace {

// Light left by an ink amount and the black: (255 - ink)(255 - black) / 255,
// rounded, with both amounts already expressed as light (255 - amount).
inline uint8_t Light(unsigned inkLight, unsigned blackLight) {
    return static_cast<uint8_t>((inkLight * blackLight + 127) / 255);
}

}  // namespace

void ConvertCmykRow(const uint8_t* cmyk, uint8_t* out, size_t pixels, size_t outBytes, CmykStorage storage,
                    ChannelOrder order) {
    const unsigned flip = storage == CmykStorage::Direct ? 255u : 0u;
    const size_t redAt = order == ChannelOrder::BlueGreenRed ? 2 : 0;
    const size_t blueAt = 2 - redAt;
    const bool wide = outBytes == 4;
    for (size_t i = 0; i < pixels; ++i, cmyk += 4, out += outBytes) {
        const unsigned black = cmyk[3] ^ flip;
        out[redAt] = Light(cmyk[0] ^ flip, black);
        out[1] = Light(cmyk[1] ^ flip, black);
        out[blueAt] = Light(cmyk[2] ^ flip, black);
        if (wide) out[3] = 0;
    }
}

}  // namespace zova::ijl
