// The raster layer's BMP loader: LoadImageW with LR_LOADFROMFILE, as the
// library's bitmap-file loader calls it, then the bitmap read back.
#include <cstdio>
#include <cstdlib>
#include "bitmap_pixels.h"
#include "fuzz_input_file.h"
#include "gdi_balance.h"
#include "zova_platform.h"

namespace {

[[noreturn]] void Broken(const char* promise) {
    std::fprintf(stderr, "==zova fuzz== LoadImageW: %s\n", promise);
    std::abort();
}

// Reads the rows back as 32-bit pixels, the way hosts and the savers do.
void ReadBack(HBITMAP bitmap) {
    BITMAP description{};
    if (GetObjectW(bitmap, sizeof(description), &description) != sizeof(description)) Broken("an undescribable bitmap");
    if (description.bmWidth <= 0 || description.bmHeight <= 0) Broken("a bitmap without pixels");
    // Read a band of at most 64 rows: enough to cross every row layout, cheap
    // for tall pictures.
    const int rows = description.bmHeight < 64 ? description.bmHeight : 64;
    zova::test::ReadDibRows(bitmap, description.bmWidth, description.bmHeight, rows, 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& path = zova::fuzz::WriteInputFile(data, size, ".bmp");
    zova::fuzz::GdiBalance balance("LoadImageW and DeleteObject");
    HANDLE image = LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (image) {
        ReadBack(static_cast<HBITMAP>(image));
        DeleteObject(image);
    }
    return 0;
}
