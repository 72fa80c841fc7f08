// Why each GIF route refused a file: the animated decoder and the
// single-image reader each say it as a code of the library's failure table,
// from which the load strategy picks the most telling.
#include <gtest/gtest.h>

#include "gif/animated/animated_gif.h"
#include "gif/first_image/first_image_reader.h"
#include "gif_test_helpers.h"

namespace zova::test {
namespace {

std::vector<uint8_t> OneImage(int screenWidth, int screenHeight, int imageWidth, int imageHeight) {
    GifImage image;
    image.width = imageWidth;
    image.height = imageHeight;
    if (static_cast<int64_t>(imageWidth) * imageHeight <= 16) {
        image.pixels.assign(static_cast<size_t>(imageWidth) * imageHeight, 1);
    } else {
        image.rawData = {0};  // the declaration alone
    }
    return GifWriter().Header(screenWidth, screenHeight, kEightColours).Image(image).Trailer().bytes();
}

struct RouteCase {
    const char* what;
    std::vector<uint8_t> bytes;  // empty: no file at all
    uint64_t frameBudget;
    DWORD animated;     // the animated decoder's GetLoadFailure
    DWORD singleImage;  // ReadFirstGifImage's failure on the bytes; ERROR_SUCCESS: it reads them
};

class GifLoadFailures : public GdiLeakCheck {
protected:
    TempDir dir_;
};

TEST_F(GifLoadFailures, EachRouteSaysWhyItRefused) {
    const uint64_t kAny = CAnimatedGif::kMaxFrameBytes;
    const RouteCase cases[] = {
        {"a good file", OneImage(2, 1, 2, 1), kAny, ERROR_SUCCESS, ERROR_SUCCESS},
        // The single-image reader takes bytes: a file that is not there is
        // the read's failure alone, before any decoder.
        {"no file", {}, kAny, ERROR_FILE_NOT_FOUND, ERROR_SUCCESS},
        {"not a GIF", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'}, kAny, ERROR_INVALID_DATA,
         ERROR_INVALID_DATA},
        {"a header alone", {'G', 'I', 'F', '8', '9', 'a'}, kAny, ERROR_INVALID_DATA, ERROR_INVALID_DATA},
        // The animated decoder takes no screen this large; the other reader
        // takes it, but not an image over its budget.
        {"a screen too large", OneImage(800, 600, 2, 1), kAny, ERROR_INVALID_DATA, ERROR_SUCCESS},
        {"an image over the budget", OneImage(800, 600, 9000, 9000), kAny, ERROR_INVALID_DATA, ERROR_NOT_ENOUGH_MEMORY},
        // Not one snapshot of the screen fits a budget this small.
        {"a frame budget too small", OneImage(4, 4, 2, 1), 8, ERROR_NOT_ENOUGH_MEMORY, ERROR_SUCCESS},
    };
    for (const RouteCase& c : cases) {
        const WideString path = c.bytes.empty() ? dir_.wideFile("absent.gif") : WriteTestFile(dir_, "it.gif", c.bytes);
        CAnimatedGif decoder(c.frameBudget);
        decoder.LoadFile(path.c_str());
        EXPECT_EQ(decoder.GetLoadFailure(), c.animated) << c.what;
        EXPECT_EQ(decoder.GetFrameCount() > 0, c.animated == ERROR_SUCCESS) << c.what;

        if (c.bytes.empty()) continue;
        int32_t width = 0;
        int32_t height = 0;
        DWORD failure = ERROR_SUCCESS;
        const HeapBytes raster = ReadFirstGifImage(c.bytes, &width, &height, &failure);
        EXPECT_EQ(raster != nullptr, c.singleImage == ERROR_SUCCESS) << c.what;
        EXPECT_EQ(failure, c.singleImage) << c.what;
    }
}

}  // namespace
}  // namespace zova::test
