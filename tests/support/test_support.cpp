/*
 * Backs the test suites with text conversion, full paths, temporary folders, a GDI object count
 * and bitmap drawing. File names stay UTF-8 until the platform's converter makes them wide
 * strings. A Canvas keeps its bitmap selected in a memory context of its own until it is released
 * or destroyed, and MakeBitmap uses one to hand out a painted bitmap that no context holds.
 */
#include "test_support.h"

#include <atomic>
#include <cstdio>
#include <random>

namespace zova::test {

WideString Widen(const std::string& utf8) {
    // The converter reports a length of 0 as an error, so empty text never reaches it.
    if (utf8.empty()) return {};
    // The first call only measures. With an explicit length no terminator is counted, and embedded
    // nulls are converted like other characters.
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    WideString wide(static_cast<size_t>(units), WCHAR{});
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    return wide;
}

std::string Narrow(const WideString& wide) {
    if (wide.empty()) return {};
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                    nullptr);
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), bytes, nullptr,
                        nullptr);
    return narrow;
}

WideString WidePath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return Widen(std::string(utf8.begin(), utf8.end()));
}

namespace {

std::filesystem::path FullPath(const char* path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(std::filesystem::u8path(path), error);
    return error ? std::filesystem::u8path(path) : full;
}

}  // namespace

std::filesystem::path TestDataDir() { return FullPath(ZOVA_TEST_DATA_DIR); }

std::filesystem::path SharedCorpusDir() { return FullPath(ZOVA_SHARED_CORPUS_DIR); }

int GdiObjectCount() { return static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)); }

void GdiLeakCheck::SetUp() { objectsAtStart_ = GdiObjectCount(); }

// Runs before the fixture is destroyed, so GDI objects still held by a derived fixture's members
// count as left behind.
void GdiLeakCheck::TearDown() {
    EXPECT_EQ(GdiObjectCount(), objectsAtStart_) << "GDI objects left behind by this test";
}

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("zova-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
        std::error_code error;
        // True only when this call made the folder, so a name already taken leads to another try
        // and two objects never share one.
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    // The error code overload reports failures without throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::filesystem::path TempDir::file(const std::string& utf8Name) const {
    return path_ / std::filesystem::u8path(utf8Name);
}

WideString WriteTestFile(const TempDir& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFileBytes(folder.file(name), bytes);
    return folder.wideFile(name);
}

Canvas::Canvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    Select();
    Fill(fill);
}

Canvas::Canvas(HBITMAP bitmap) : bitmap_(bitmap) {
    const SIZE size = BitmapSize(bitmap);
    width_ = size.cx;
    height_ = size.cy;
    Select();
}

// Keeps the context's original bitmap, which must be selected back before the context is deleted.
void Canvas::Select() {
    dc_ = CreateCompatibleDC(nullptr);
    previous_ = SelectObject(dc_, bitmap_);
}

Canvas::~Canvas() {
    // After Release both handles are null and nothing is freed twice. Otherwise the bitmap leaves
    // the context first, since DeleteObject is documented to fail on a selected one.
    if (dc_) {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
}

void Canvas::Fill(COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, width_, height_};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

void Canvas::Paint(const std::function<COLORREF(int x, int y)>& colourAt) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(dc_, x, y, colourAt(x, y));
}

std::vector<COLORREF> Canvas::Pixels() const {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) pixels.push_back(GetPixel(dc_, x, y));
    return pixels;
}

HBITMAP Canvas::Release() {
    // Drawing queued on the context lands in the bitmap before it leaves.
    GdiFlush();
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
    dc_ = nullptr;
    previous_ = nullptr;
    HBITMAP bitmap = bitmap_;
    bitmap_ = nullptr;
    return bitmap;
}

HBITMAP MakeBitmap(int width, int height, const std::function<COLORREF(int x, int y)>& colourAt) {
    HDC screen = GetDC(nullptr);
    // The canvas owns the bitmap while painting, so it is freed if colourAt throws.
    Canvas canvas(CreateCompatibleBitmap(screen, width, height));
    ReleaseDC(nullptr, screen);
    canvas.Paint(colourAt);
    return canvas.Release();
}

COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    // Gives CLR_INVALID for a position outside the bitmap.
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return colour;
}

std::string ColourText(COLORREF colour) {
    // Needs 11 characters with the terminator; RGB(1, 2, 3) prints as 0x00030201.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(colour));
    return text;
}

}  // namespace zova::test
