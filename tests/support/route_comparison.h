// The decoder's two routes must compose the same frames: the plain route
// (prefix walks, device-context composition through masks) is the model the
// fast route is held to. A snapshot holds what one decoder composed, frame
// by frame: delay, bitmap format and a digest of every pixel; the two
// decoders are loaded one after the other, so that neither's frames take the
// GDI objects the other's may need. Shared by the suites and the routes fuzz
// target, so it stands on the platform's functions alone (no GoogleTest).
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap_pixels.h"
#include "gif/animated/animated_gif.h"

namespace zova::test {

// FNV-1a over pixels read back (BitmapPixels); 0 for none.
inline uint64_t DigestOf(const std::vector<COLORREF>& pixels) {
    if (pixels.empty()) return 0;
    uint64_t digest = 1469598103934665603ull;
    for (COLORREF pixel : pixels) digest = (digest ^ pixel) * 1099511628211ull;
    return digest;
}

// The digest of a bitmap's pixels read back; 0 when they cannot be.
inline uint64_t PixelDigest(HBITMAP bitmap) { return DigestOf(BitmapPixels(bitmap)); }

struct FrameFacts {
    int32_t delay = 0;
    LONG width = 0, height = 0;
    WORD bitsPerPixel = 0, planes = 0;
    bool section = false;
    bool readBack = false;
    uint64_t digest = 0;  // DigestOf the pixels read back
};

struct RouteSnapshot {
    int32_t loaded = 0;  // LoadFile's result
    std::vector<FrameFacts> frames;
};

inline RouteSnapshot SnapshotOf(int32_t loaded, const CAnimatedGif& decoder) {
    RouteSnapshot snapshot;
    snapshot.loaded = loaded;
    for (int i = 0; i < decoder.GetFrameCount(); ++i) {
        FrameFacts facts;
        facts.delay = decoder.GetFrameDelay(i);
        BITMAP description{};
        GetObjectW(decoder.GetFrameBitmap(i), sizeof(description), &description);
        facts.width = description.bmWidth;
        facts.height = description.bmHeight;
        facts.bitsPerPixel = description.bmBitsPixel;
        facts.planes = description.bmPlanes;
        facts.section = description.bmBits != nullptr;
        const std::vector<COLORREF> pixels = BitmapPixels(decoder.GetFrameBitmap(i));
        facts.readBack = !pixels.empty();
        facts.digest = DigestOf(pixels);
        snapshot.frames.push_back(facts);
    }
    return snapshot;
}

// The file loaded by one route, summed up; the decoder and its frames are
// released before it returns.
inline RouteSnapshot LoadSnapshot(LPCWSTR path, CAnimatedGif::Route route) {
    CAnimatedGif decoder(CAnimatedGif::kMaxFrameBytes, route);
    const int32_t loaded = decoder.LoadFile(path);
    return SnapshotOf(loaded, decoder);
}

// "" when both snapshots agree; otherwise the first difference.
inline std::string FirstRouteDifference(const RouteSnapshot& fast, const RouteSnapshot& plain) {
    std::ostringstream out;
    if (fast.loaded != plain.loaded) {
        out << "LoadFile gave " << fast.loaded << " and " << plain.loaded;
        return out.str();
    }
    if (fast.frames.size() != plain.frames.size()) {
        out << "frame counts " << fast.frames.size() << " and " << plain.frames.size();
        return out.str();
    }
    for (size_t i = 0; i < fast.frames.size(); ++i) {
        const FrameFacts& a = fast.frames[i];
        const FrameFacts& b = plain.frames[i];
        if (a.delay != b.delay) {
            out << "frame " << i << ": delays " << a.delay << " and " << b.delay;
            return out.str();
        }
        if (a.width != b.width || a.height != b.height || a.bitsPerPixel != b.bitsPerPixel || a.planes != b.planes ||
            a.section != b.section) {
            out << "frame " << i << ": formats " << a.width << "x" << a.height << "x" << a.bitsPerPixel << " and "
                << b.width << "x" << b.height << "x" << b.bitsPerPixel;
            return out.str();
        }
        if (!a.readBack || !b.readBack) {
            out << "frame " << i << ": pixels not read back";
            return out.str();
        }
        if (a.digest != b.digest) {
            out << "frame " << i << ": the pixels differ";
            return out.str();
        }
    }
    return "";
}

// Loads the file with the plain route, then with `fast` (which the caller
// keeps), and gives the first difference between what they composed.
inline std::string LoadBothRoutes(CAnimatedGif& fast, LPCWSTR path, int32_t& loaded) {
    const RouteSnapshot plainSnapshot = LoadSnapshot(path, CAnimatedGif::Route::kPlain);
    loaded = fast.LoadFile(path);
    return FirstRouteDifference(SnapshotOf(loaded, fast), plainSnapshot);
}

}  // namespace zova::test
