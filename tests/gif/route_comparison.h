// The decoder's two routes must compose the same frames: the plain route
// (prefix walks, device-context composition through masks) is the model the
// fast route is held to. This compares what two decoders hold, frame by
// frame and pixel by pixel, together with each bitmap's format.
#pragma once

#include <sstream>
#include <string>

#include "gif/animated_gif.h"
#include "gif_test_helpers.h"

namespace zova::test {

// "" when both decoders hold the same frames; otherwise the first difference.
inline std::string FirstRouteDifference(const CAnimatedGif& fast, const CAnimatedGif& plain) {
    std::ostringstream out;
    if (fast.GetFrameCount() != plain.GetFrameCount()) {
        out << "frame counts " << fast.GetFrameCount() << " and " << plain.GetFrameCount();
        return out.str();
    }
    for (int i = 0; i < fast.GetFrameCount(); ++i) {
        if (fast.GetFrameDelay(i) != plain.GetFrameDelay(i)) {
            out << "frame " << i << ": delays " << fast.GetFrameDelay(i) << " and " << plain.GetFrameDelay(i);
            return out.str();
        }
        BITMAP a{}, b{};
        GetObjectW(fast.GetFrameBitmap(i), sizeof(a), &a);
        GetObjectW(plain.GetFrameBitmap(i), sizeof(b), &b);
        if (a.bmWidth != b.bmWidth || a.bmHeight != b.bmHeight || a.bmBitsPixel != b.bmBitsPixel ||
            a.bmPlanes != b.bmPlanes || (a.bmBits == nullptr) != (b.bmBits == nullptr)) {
            out << "frame " << i << ": formats " << a.bmWidth << "x" << a.bmHeight << "x" << a.bmBitsPixel << " and "
                << b.bmWidth << "x" << b.bmHeight << "x" << b.bmBitsPixel;
            return out.str();
        }
        const std::vector<COLORREF> pa = BitmapPixels(fast.GetFrameBitmap(i));
        const std::vector<COLORREF> pb = BitmapPixels(plain.GetFrameBitmap(i));
        if (pa.size() != pb.size()) {
            out << "frame " << i << ": pixels not read back";
            return out.str();
        }
        for (size_t p = 0; p < pa.size(); ++p) {
            if (pa[p] != pb[p]) {
                out << "frame " << i << " pixel (" << p % static_cast<size_t>(a.bmWidth) << ", "
                    << p / static_cast<size_t>(a.bmWidth) << "): " << std::hex << pa[p] << " and " << pb[p];
                return out.str();
            }
        }
    }
    return "";
}

}  // namespace zova::test
