// Load, query, draw four ways, save both ways and free, on whatever loads.
// The decoder is chosen by the input's first bytes, so that one corpus of
// BMP, JPEG and GIF files feeds it and mutations cross between them:
// "BM" a bitmap file, FF D8 a JPEG, anything else a GIF.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "declared_jpeg_size.h"
#include "fuzz_input_file.h"
#include "gdi_balance.h"
#include "limits/work_caps.h"
#include "picture_workout.h"
#include "zova.h"

namespace {

// Pictures above this many pixels are loaded, queried and freed but not drawn
// or saved: their drawing and saving cost grows with their size by design
// (ZOVA_DrawTransparent copies the whole picture, both saves write all of it),
// so under the sanitizers they would only show as time-outs of a correct
// program. A small file that declares such a picture is the loaders' finding,
// which the load targets report. 4 megapixels; 64 kilopixels in builds with
// the fuzz work caps, where drawing a large picture (stretching reads whole
// source rows) would still take most of the time.
constexpr int64_t kMaxWorkoutPixels = zova::limits::WorkCap(int64_t{1} << 22, int64_t{1} << 16);

const char* ExtensionFor(const uint8_t* data, size_t size) {
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ".bmp";
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return ".jpg";
    return ".gif";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* extension = ExtensionFor(data, size);
    if (std::string_view(extension) == ".jpg" && zova::fuzz::DeclaresOverlargeJpeg(data, size)) return 0;
    const auto& path = zova::fuzz::WriteInputFile(data, size, extension);
    zova::fuzz::GdiBalance balance("a load, draw, save and free cycle");
    const HZOVA picture = ZOVA_LoadPictureFile(path.c_str());
    if (picture <= 0) return 0;
    SIZE pictureSize{};
    ZOVA_GetPictureSize(picture, &pictureSize);
    if (int64_t{pictureSize.cx} * pictureSize.cy > kMaxWorkoutPixels) {
        ZOVA_FreePicture(picture);
        return 0;
    }
    // The quality varies with the input; the codec takes 1 to 100.
    const int quality = size > 0 ? data[size - 1] % 101 : 75;
    const zova::soak::WorkoutResult result = zova::soak::ExercisePicture(picture, zova::fuzz::ScratchFolder(), quality);
    if (!result.ok) {
        std::fprintf(stderr, "==zova fuzz== %s\n", result.problem.c_str());
        std::abort();
    }
    return 0;
}
