/*
 * Hands a file's bytes to the decoder for the type its caller settled on, without checking that
 * the content matches.
 */
#include "registry/decode_picture_bytes.h"

#include <utility>

#include "gif/gif_loader.h"
#include "jpeg/jpeg_loader.h"
#include "png/png_loader.h"
#include "registry/bitmap_file_loader.h"

namespace zova {

DecodedPicture DecodeBytes(int type, PictureBytes bytes, DWORD flags) {
    switch (type) {
    case ZOVA_TYPE_BITMAP: return LoadBitmapBytes(bytes.span());
    case ZOVA_TYPE_JPEG: return LoadJpeg(bytes.span());
    // Only this decoder is given `flags`; the other types decode the same whatever the host
    // passed.
    case ZOVA_TYPE_GIF: return LoadGif(std::move(bytes), flags);
    case ZOVA_TYPE_PNG: return LoadPng(std::move(bytes));
    default: return FailedPicture(ERROR_NOT_SUPPORTED);
    }
}

}  // namespace zova
