/*
 * Computes each frame as a sum of four sine waves that drift with the frame number, turns it into
 * palette indices and hands it to the GIF writer, whose bytes are returned. The noise seed is
 * fixed and runs on from frame to frame, so repeated calls yield the same pixels. The header has
 * to come first and the trailer last.
 */
#include "synthetic_animation.h"

#include <cmath>

#include "gif_writer.h"

namespace zova::bench {

std::vector<uint8_t> SyntheticAnimation(int frames) {
    constexpr int kWidth = 640, kHeight = 480;
    test::GifPalette palette(256);
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0 * 6.2831853;
        palette[i] = {static_cast<uint8_t>(127.5 + 127.5 * std::sin(t)),
                      static_cast<uint8_t>(127.5 + 127.5 * std::sin(t + 2.094)),
                      static_cast<uint8_t>(127.5 + 127.5 * std::sin(t + 4.188))};
    }
    test::GifWriter gif;
    gif.Header(kWidth, kHeight, palette).LoopCount(0);
    unsigned seed = 12345;
    for (int f = 0; f < frames; ++f) {
        test::GifImage image;
        image.width = kWidth;
        image.height = kHeight;
        image.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
        const double t = f * 0.15;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double v = std::sin(x / 37.0 + t) + std::sin(y / 23.0 - 0.7 * t) +
                                 std::sin((x + y) / 51.0 + 1.3 * t) +
                                 std::sin(std::sqrt((x - 320.0) * (x - 320.0) + (y - 240.0) * (y - 240.0)) / 29.0 - t);
                // Noise of -1 to 2 on one pixel in four, from a fixed sequence.
                seed = seed * 1103515245u + 12345u;
                const int noise = ((seed >> 20) & 3) == 0 ? static_cast<int>((seed >> 16) & 3) - 1 : 0;
                // v lies within -4 to 4, so the scaled value runs from 0 to 256: v = 0 gives 128.
                // The mask wraps 256 to 0 and -1 to 255, neighbours in a palette that makes one
                // full turn.
                image.pixels[static_cast<size_t>(y) * kWidth + x] =
                    static_cast<uint8_t>((static_cast<int>((v + 4.0) * 32.0) + noise) & 255);
            }
        }
        gif.GraphicControl(1, false, 4).Image(image);
    }
    gif.Trailer();
    return gif.bytes();
}

}  // namespace zova::bench
