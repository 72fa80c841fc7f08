#include "ole/jpeg_picture_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace zova::platform {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return; ours jumps back into the call that began the decode.
struct ErrorTrap {
    jpeg_error_mgr manager;  // first, so libjpeg's pointer is also ours
    std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

void DiscardMessage(j_common_ptr) {}

// Ink amounts to light: each colour is what its ink and the black ink leave.
uint8_t InkToLight(unsigned ink, unsigned black) { return static_cast<uint8_t>((255 - ink) * (255 - black) / 255); }

// What a decode needs beyond libjpeg's own records. It lives in the caller of
// the function that calls setjmp, so that the jump skips no destructor.
struct DecodeState {
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    std::vector<uint8_t> inkRow;
};

bool DecodeTrapped(std::span<const uint8_t> bytes, DecodeState& state, DecodedImage& image) {
    jpeg_decompress_struct& info = state.info;
    info.err = jpeg_std_error(&state.trap.manager);
    state.trap.manager.error_exit = JumpOnError;
    state.trap.manager.output_message = DiscardMessage;
    // Set before creation, which can fail too; destroying a record that was
    // never created does nothing, as libjpeg checks for that.
    if (setjmp(state.trap.jump) != 0) {
        jpeg_destroy_decompress(&info);
        image = DecodedImage{};
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!ImageSizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = inks ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&info);

    bool ready = AllocateImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                               RGBQUAD{0, 0, 0, 0}, image);
    if (ready && inks) {
        try {
            state.inkRow.resize(4 * static_cast<size_t>(info.output_width));
        } catch (...) {
            ready = false;
        }
    }
    if (!ready) {
        jpeg_destroy_decompress(&info);
        image = DecodedImage{};
        return false;
    }
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = inks ? state.inkRow.data() : image.Row(y);
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        if (!inks) continue;
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* ink = state.inkRow.data() + 4 * static_cast<size_t>(x);
            const unsigned c = inverted ? 255u - ink[0] : ink[0];
            const unsigned m = inverted ? 255u - ink[1] : ink[1];
            const unsigned yellow = inverted ? 255u - ink[2] : ink[2];
            const unsigned k = inverted ? 255u - ink[3] : ink[3];
            image.Put(x, y, RGBQUAD{InkToLight(yellow, k), InkToLight(m, k), InkToLight(c, k), 0});
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool LooksLikeJpeg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool DecodeJpegPicture(std::span<const uint8_t> bytes, DecodedImage& image) {
    image = DecodedImage{};
    DecodeState state;
    return DecodeTrapped(bytes, state, image);
}

}  // namespace zova::platform
