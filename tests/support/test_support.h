// Helpers shared by the test suites. Everything here uses the Windows API
// names only, so the same tests run on our raster layer and on real GDI.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bitmap_pixels.h"
#include "file_bytes.h"
#include "wine_differences.h"
#include "zova_platform.h"

namespace zova::test {

using WideString = std::basic_string<WCHAR>;

// UTF-8 to UTF-16 and back, through the platform's own conversion.
WideString Widen(const std::string& utf8);
std::string Narrow(const WideString& wide);
WideString WidePath(const std::filesystem::path& path);

// The project's test data (tests/data) and the shared corpus beside the
// project, as full paths of this platform: on Windows with a drive letter,
// which the system picture loader needs (the build's paths have none when
// the tests run under Wine).
std::filesystem::path TestDataDir();
std::filesystem::path SharedCorpusDir();

// Live GDI objects of this process (device contexts, bitmaps, brushes).
// Always 0 under Wine (wine::kCountsNoGdiObjects).
int GdiObjectCount();

// Base fixture: fails a test that ends with more or fewer GDI objects than it began with.
// (Under Wine the counts are 0 and the check holds trivially.)
class GdiLeakCheck : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    int objectsAtStart_ = 0;
};

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& utf8Name) const;
    WideString wideFile(const std::string& utf8Name) const { return WidePath(file(utf8Name)); }

private:
    std::filesystem::path path_;
};

// Writes the bytes as a file of the folder; its UTF-16 path.
WideString WriteTestFile(const TempDir& folder, const std::string& name, const std::vector<uint8_t>& bytes);

// A bitmap selected into a memory device context of its own, for drawing
// onto and reading back. Released with everything it took.
class Canvas {
public:
    // A screen-compatible bitmap of this size, filled with the colour.
    Canvas(int width, int height, COLORREF fill = RGB(0, 0, 0));
    // Takes the bitmap over: it is deleted with the canvas unless released.
    explicit Canvas(HBITMAP bitmap);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }
    COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }
    void Fill(COLORREF colour);
    void Paint(const std::function<COLORREF(int x, int y)>& colourAt);
    // Every pixel through GetPixel, top row first.
    std::vector<COLORREF> Pixels() const;
    // Gives the bitmap back, selected nowhere; the canvas then holds nothing.
    HBITMAP Release();

private:
    void Select();

    int width_ = 0;
    int height_ = 0;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// A screen-compatible bitmap painted pixel by pixel; the caller owns it.
HBITMAP MakeBitmap(int width, int height, const std::function<COLORREF(int x, int y)>& colourAt);

// One pixel of a bitmap that is selected nowhere.
COLORREF BitmapPixel(HBITMAP bitmap, int x, int y);

// Prints colours as 0x00BBGGRR in failure messages.
std::string ColourText(COLORREF colour);

}  // namespace zova::test
