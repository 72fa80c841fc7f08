// The single-image reader alone: ReadFirstGifImage.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "gdi_balance.h"
#include "gif/first_image/first_image_reader.h"

namespace {

[[noreturn]] void Broken(const char* promise) {
    std::fprintf(stderr, "==zova fuzz== ReadFirstGifImage: %s\n", promise);
    std::abort();
}

constexpr int32_t kUntouched = -12345;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zova::fuzz::GdiBalance balance("ReadFirstGifImage");
    int32_t width = kUntouched;
    int32_t height = kUntouched;
    zova::HeapBytes raster = zova::ReadFirstGifImage(std::span<const uint8_t>(data, size), &width, &height);
    if (!raster) {
        if (width != kUntouched || height != kUntouched) Broken("a failed read changed the out-values");
        return 0;
    }
    if (width < 0 || height < 0 || width > 65535 || height > 65535) Broken("a size no descriptor can hold");
    // The raster must hold width x height x 3 bytes: touch its last byte so
    // that AddressSanitizer sees a short block.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    if (bytes > 0) {
        volatile uint8_t last = raster.get()[bytes - 1];
        (void)last;
    }
    return 0;
}
