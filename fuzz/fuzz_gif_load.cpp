// ZOVA_LoadPictureFile on a ".gif" name: all three routes of the GIF load
// (the animated decoder, the system picture loader, the single-image reader).
#include <cstdio>
#include <cstdlib>

#include "fuzz_input_file.h"
#include "gdi_balance.h"
#include "zova.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& path = zova::fuzz::WriteInputFile(data, size, ".gif");
    zova::fuzz::GdiBalance balance("a GIF load and free");
    const HZOVA picture = ZOVA_LoadPictureFile(path.c_str());
    if (picture > 0) {
        // A GIF of one image is a still picture: never a frame count of 1.
        const int frames = ZOVA_GetFrameCount(picture);
        if (frames == 1 || frames < 0) {
            std::fprintf(stderr, "==zova fuzz== frame count %d\n", frames);
            std::abort();
        }
        ZOVA_FreePicture(picture);
    }
    return 0;
}
