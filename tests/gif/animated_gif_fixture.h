// A fixture for tests of CAnimatedGif: writes a GIF, loads it, and shows the
// frames as rows of legend letters. Every load also runs the plain route, and
// its frames must equal the fast route's, which the tests then look at.
#pragma once

#include <memory>

#include "gif/animated/animated_gif.h"
#include "gif_test_helpers.h"
#include "route_comparison.h"

namespace zova::test {

class AnimatedGifTest : public GdiLeakCheck {
protected:
    void TearDown() override {
        decoder_.reset();  // frames are GDI objects: released before the count
        GdiLeakCheck::TearDown();
    }

    // Loads the bytes as a file; LoadFile's result.
    int Load(const std::vector<uint8_t>& bytes) {
        path_ = WriteTestFile(dir_, "fixture.gif", bytes);
        decoder_ = std::make_unique<CAnimatedGif>();
        int32_t loaded = 0;
        EXPECT_EQ(LoadBothRoutes(*decoder_, path_.c_str(), loaded), "") << "fast and plain routes";
        return loaded;
    }
    int Load(const GifWriter& writer) { return Load(writer.bytes()); }

    CAnimatedGif& decoder() { return *decoder_; }
    int frames() const { return decoder_->GetFrameCount(); }
    std::vector<std::string> Frame(int i, const std::vector<std::pair<char, COLORREF>>& legend = kLegend) {
        HBITMAP bitmap = decoder_->GetFrameBitmap(i);
        EXPECT_NE(bitmap, nullptr) << "frame " << i;
        if (!bitmap) return {};
        return PixelRows(bitmap, legend);
    }

    TempDir dir_;
    WideString path_;
    std::unique_ptr<CAnimatedGif> decoder_;
};

// A plain image covering the screen from (0, 0).
inline GifImage PlainImage(int width, int height, const std::vector<std::string>& rows) {
    return ImageAt(0, 0, width, height, rows);
}

}  // namespace zova::test
