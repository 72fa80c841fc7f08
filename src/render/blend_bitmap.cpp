#include "render/blend_bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "picture/alpha_bitmap.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

// One axis of a transfer: where it lands and what it takes, with sizes of
// either sign as the draws give them.
struct Span1D {
    int64_t dest, destSize, src, srcSize;
};

// The axis with positive sizes, the source within [0, limit), the
// destination cut in proportion. `mirrored` says whether the two sizes had
// opposite signs. False when nothing is left.
bool NormaliseAxis(Span1D& axis, int64_t limit, bool& mirrored) {
    if (axis.destSize == 0 || axis.srcSize == 0) return false;
    mirrored = (axis.destSize < 0) != (axis.srcSize < 0);
    if (axis.destSize < 0) {
        axis.dest += axis.destSize;
        axis.destSize = -axis.destSize;
    }
    if (axis.srcSize < 0) {
        axis.src += axis.srcSize;
        axis.srcSize = -axis.srcSize;
    }
    const int64_t srcEnd = axis.src + axis.srcSize;
    const int64_t clippedStart = std::max<int64_t>(axis.src, 0);
    const int64_t clippedEnd = std::min<int64_t>(srcEnd, limit);
    if (clippedStart >= clippedEnd) return false;
    // The destination edges that the clipped source edges map to; a
    // mirrored axis maps the source's start to the destination's end.
    auto destOf = [&](int64_t srcPosition) {
        int64_t offset = (srcPosition - axis.src) * axis.destSize / axis.srcSize;
        return mirrored ? axis.dest + axis.destSize - offset : axis.dest + offset;
    };
    int64_t first = destOf(clippedStart), last = destOf(clippedEnd);
    if (first > last) std::swap(first, last);
    if (first >= last) return false;
    axis = Span1D{first, last - first, clippedStart, clippedEnd - clippedStart};
    return axis.dest >= INT32_MIN && axis.dest + axis.destSize <= INT32_MAX;
}

// The source rectangle turned around (either way or both) into a new bitmap
// of its size, of the same kind: an alpha bitmap's pixels moved in memory,
// any other through StretchBlt. Null when it cannot be made.
HBITMAP MirroredCopy(HDC dc, HBITMAP source, bool perPixelAlpha, const Span1D& x, const Span1D& y, bool mirrorX,
                     bool mirrorY, const BITMAP& size) {
    const auto width = static_cast<int32_t>(x.srcSize), height = static_cast<int32_t>(y.srcSize);
    if (perPixelAlpha) {
        std::vector<uint32_t> whole, part;
        try {
            whole.resize(static_cast<size_t>(size.bmWidth) * static_cast<size_t>(size.bmHeight));
            part.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (!ReadAlphaBitmap(source, reinterpret_cast<uint8_t*>(whole.data()), static_cast<size_t>(size.bmWidth) * 4))
            return nullptr;
        for (int32_t row = 0; row < height; ++row) {
            const int32_t fromRow = static_cast<int32_t>(y.src) + (mirrorY ? height - 1 - row : row);
            for (int32_t column = 0; column < width; ++column) {
                const int32_t fromColumn = static_cast<int32_t>(x.src) + (mirrorX ? width - 1 - column : column);
                part[static_cast<size_t>(row) * width + column] =
                    whole[static_cast<size_t>(fromRow) * static_cast<size_t>(size.bmWidth) + fromColumn];
            }
        }
        return NewAlphaBitmap(part.data(), width, height);
    }
    BitmapObject copy(CreateCompatibleBitmap(dc, width, height));
    MemoryDC sourceDC(dc), copyDC(dc);
    if (!copy || !sourceDC || !copyDC) return nullptr;
    {
        Selection sourceSelected(sourceDC.get(), source);
        Selection copySelected(copyDC.get(), copy.get());
        if (!sourceSelected || !copySelected) return nullptr;
        // One to one, so no stretch mode comes into it.
        if (!StretchBlt(copyDC.get(), mirrorX ? width - 1 : 0, mirrorY ? height - 1 : 0, mirrorX ? -width : width,
                        mirrorY ? -height : height, sourceDC.get(), static_cast<int>(x.src), static_cast<int>(y.src),
                        width, height, SRCCOPY))
            return nullptr;
    }
    return copy.release();
}

}  // namespace

bool BlendBitmap(HDC dc, int destX, int destY, int destWidth, int destHeight, HBITMAP source, int srcX, int srcY,
                 int srcWidth, int srcHeight, uint8_t opacity, bool perPixelAlpha) {
    BITMAP size{};
    if (!source || GetObjectW(source, sizeof(size), &size) != sizeof(size)) return false;
    Span1D x{destX, destWidth, srcX, srcWidth}, y{destY, destHeight, srcY, srcHeight};
    bool mirrorX = false, mirrorY = false;
    if (!NormaliseAxis(x, size.bmWidth, mirrorX) || !NormaliseAxis(y, size.bmHeight, mirrorY)) return false;

    BitmapObject mirrored;
    HBITMAP drawn = source;
    if (mirrorX || mirrorY) {
        mirrored.reset(MirroredCopy(dc, source, perPixelAlpha, x, y, mirrorX, mirrorY, size));
        if (!mirrored) return false;
        drawn = mirrored.get();
        x.src = 0;
        y.src = 0;
    }
    MemoryDC sourceDC(dc);
    if (!sourceDC) return false;
    Selection selected(sourceDC.get(), drawn);
    if (!selected) return false;
    BLENDFUNCTION blend{};
    blend.BlendOp = AC_SRC_OVER;
    blend.BlendFlags = 0;
    blend.SourceConstantAlpha = opacity;
    blend.AlphaFormat = perPixelAlpha ? AC_SRC_ALPHA : 0;
    return AlphaBlend(dc, static_cast<int>(x.dest), static_cast<int>(y.dest), static_cast<int>(x.destSize),
                      static_cast<int>(y.destSize), sourceDC.get(), static_cast<int>(x.src), static_cast<int>(y.src),
                      static_cast<int>(x.srcSize), static_cast<int>(y.srcSize), blend) != FALSE;
}

}  // namespace zova
