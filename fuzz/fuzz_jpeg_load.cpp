// ZOVA_LoadPictureFile on a ".jpg" name: the JPEG loader over the codec layer.
#include <cstdio>
#include <cstdlib>

#include "declared_jpeg_size.h"
#include "fuzz_input_file.h"
#include "gdi_balance.h"
#include "zova.h"

// Loads each input from a file as a picture and frees it, aborting when an accepted picture
// reports any frames.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Skipped inputs return here, before any file is written or loaded.
    if (zova::fuzz::DeclaresOverlargeJpeg(data, size)) return 0;
    const auto& path = zova::fuzz::WriteInputFile(data, size, ".jpg");
    zova::fuzz::GdiBalance balance("a JPEG load and free");
    const HZOVA picture = ZOVA_LoadPictureFile(path.c_str());
    // Zero or a negative handle ends the run normally, with nothing to free.
    if (picture > 0) {
        if (ZOVA_GetFrameCount(picture) != 0) {
            std::fprintf(stderr, "==zova fuzz== a JPEG picture with frames\n");
            std::abort();
        }
        ZOVA_FreePicture(picture);
    }
    return 0;
}
