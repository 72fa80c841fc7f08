// Four-channel JPEG pixels (as libjpeg delivers CMYK and YCCK files: C, M, Y, K
// bytes) turned into three-channel colour, in pixels of three bytes or of four
// (the fourth 0).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zova::ijl {

enum class CmykStorage {
    // Ink amounts as written: 0 no ink, 255 full ink.
    Direct,
    // Files with an Adobe marker store every channel inverted (255 no ink),
    // the convention of the programs that write such files.
    AdobeInverted,
};

enum class ChannelOrder { BlueGreenRed, RedGreenBlue };

// Converts one row of `pixels` CMYK pixels into pixels of `outBytes` bytes (3 or 4).
void ConvertCmykRow(const uint8_t* cmyk, uint8_t* out, size_t pixels, size_t outBytes, CmykStorage storage,
                    ChannelOrder order);

}  // namespace zova::ijl
