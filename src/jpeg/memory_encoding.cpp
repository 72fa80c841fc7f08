#include "jpeg/memory_encoding.h"

#include <algorithm>
#include <new>

namespace zova {
namespace {

// The markers, quantisation and Huffman tables before the first pixel take
// about 600 bytes; the rest is room for small pictures.
constexpr size_t kMarkerReserveBytes = 16 * 1024;
// Encoding runs at most twice: once into the first guess, once into the size
// the codec then reported.
constexpr int kEncodingAttempts = 2;

DWORD ReasonWriteFailed(IJLERR result) {
    switch (result) {
    case IJL_MEMORY_ERROR:
    case IJL_BUFFER_TOO_SMALL: return ERROR_NOT_ENOUGH_MEMORY;
    case IJL_UNSUPPORTED: return ERROR_NOT_SUPPORTED;
    default: return ERROR_INVALID_PARAMETER;
    }
}

}  // namespace

size_t FirstEncodingCapacity(size_t codecPixelBytes) {
    // Never more than a DWORD counts: JPGSizeBytes is one.
    return std::min<size_t>(codecPixelBytes / 4 + kMarkerReserveBytes, UINT32_MAX);
}

EncodedJpeg EncodeIntoMemory(JPEG_CORE_PROPERTIES& props, size_t firstCapacity, IjlRowSource* source) {
    EncodedJpeg encoded;
    size_t capacity = std::clamp<size_t>(firstCapacity, 1, UINT32_MAX);
    for (int attempt = 0; attempt < kEncodingAttempts; ++attempt) {
        encoded.bytes.reset(new (std::nothrow) BYTE[capacity]);
        if (!encoded.bytes) break;
        props.JPGBytes = encoded.bytes.get();
        props.JPGSizeBytes = static_cast<DWORD>(capacity);
        const IJLERR result =
            source ? ijlWriteRowsToBuffer(&props, *source) : ijlWrite(&props, IJL_JBUFF_WRITEWHOLEIMAGE);
        const size_t reported = props.JPGSizeBytes;
        props.JPGBytes = nullptr;
        props.JPGSizeBytes = 0;
        if (result == IJL_OK) {
            encoded.size = reported;
            return encoded;
        }
        // The codec says what the whole file takes; 0 is more than any
        // buffer it can be given, and no larger size is worth a third pass.
        if (result != IJL_BUFFER_TOO_SMALL || reported <= capacity) {
            encoded.failure = ReasonWriteFailed(result);
            encoded.bytes.reset();
            return encoded;
        }
        // The first buffer goes before the second is taken.
        encoded.bytes.reset();
        capacity = reported;
    }
    encoded.bytes.reset();
    encoded.failure = ERROR_NOT_ENOUGH_MEMORY;
    return encoded;
}

}  // namespace zova
