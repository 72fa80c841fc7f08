// Shared by the tests of the loads from memory, the load options, the loop
// counts and the standard composition: the picture files to go over, and a
// comparison of two loaded pictures through the interface alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "scoped_picture.h"
#include "test_support.h"
#include "zova.h"

namespace zova::test {

// Every BMP, GIF and JPEG file (by name) of the test data, the regression
// files, the samples and the shared corpus when it is there, sorted.
inline std::vector<std::filesystem::path> PictureFiles() {
    std::vector<std::filesystem::path> files;
    // Beside the test data, so that every path has the form the platform's
    // own loaders take (a drive letter under Wine).
    const std::filesystem::path data = TestDataDir();
    const std::filesystem::path folders[] = {data, data.parent_path() / "regressions",
                                             data.parent_path().parent_path() / "samples", SharedCorpusDir()};
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) continue;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (error) break;
            if (!it->is_regular_file()) continue;
            if (ZOVA_GetPictureFileType(WidePath(it->path()).c_str()) != ZOVA_TYPE_UNKNOWN) files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The type the memory load gives these bytes: "BM", "GIF8", FF D8 FF.
inline int ContentType(const std::vector<uint8_t>& bytes) {
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return ZOVA_TYPE_BITMAP;
    if (bytes.size() >= 4 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' && bytes[3] == '8')
        return ZOVA_TYPE_GIF;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ZOVA_TYPE_JPEG;
    return ZOVA_TYPE_UNKNOWN;
}

inline HZOVA LoadBytes(const std::vector<uint8_t>& bytes, DWORD flags = 0) {
    return ZOVA_LoadPictureMemory(bytes.data(), static_cast<DWORD>(bytes.size()), flags);
}

// "" when the two bitmaps have the same format and pixels; else the first difference.
inline std::string BitmapDifference(HBITMAP a, HBITMAP b) {
    std::ostringstream out;
    if ((a == nullptr) != (b == nullptr)) return "one bitmap is missing";
    if (!a) return "";
    BITMAP da{}, db{};
    GetObjectW(a, sizeof(da), &da);
    GetObjectW(b, sizeof(db), &db);
    if (da.bmWidth != db.bmWidth || da.bmHeight != db.bmHeight || da.bmBitsPixel != db.bmBitsPixel ||
        da.bmPlanes != db.bmPlanes || (da.bmBits == nullptr) != (db.bmBits == nullptr)) {
        out << "formats " << da.bmWidth << "x" << da.bmHeight << "x" << da.bmBitsPixel << (da.bmBits ? " DIB" : " DDB")
            << " and " << db.bmWidth << "x" << db.bmHeight << "x" << db.bmBitsPixel << (db.bmBits ? " DIB" : " DDB");
        return out.str();
    }
    const std::vector<COLORREF> pa = BitmapPixels(a), pb = BitmapPixels(b);
    if (pa.size() != pb.size()) return "pixels not read back";
    for (size_t p = 0; p < pa.size(); ++p) {
        if (pa[p] != pb[p]) {
            out << "pixel (" << p % static_cast<size_t>(da.bmWidth) << ", " << p / static_cast<size_t>(da.bmWidth)
                << "): " << ColourText(pa[p]) << " and " << ColourText(pb[p]);
            return out.str();
        }
    }
    return "";
}

// A picture too large to be held and compared twice over in a 32-bit
// process: its address space cannot hold two such bitmaps and their pixels
// read back at once. Such pictures are compared in 64-bit processes.
inline bool TooLargeToCompareHere(HZOVA picture) {
    if (sizeof(void*) >= 8 || picture <= 0) return false;
    SIZE size{};
    ZOVA_GetPictureSize(picture, &size);
    return static_cast<int64_t>(size.cx) * size.cy > (int64_t{1} << 24);
}

// "" when the two pictures are the same in every answer of the interface:
// size, frames, delays, loop count, transparent colour, bitmaps and pixels.
// Frame `frame` of a picture as ZOVA_DrawFrame draws it onto a
// screen-compatible canvas of the picture's size, read back. Drawing rather
// than asking for each frame's bitmap keeps a comparison of long animations
// within the process's GDI objects.
inline std::vector<COLORREF> DrawnFrame(HZOVA picture, int frame, SIZE size) {
    Canvas canvas(size.cx, size.cy, RGB(1, 2, 3));
    ZOVA_DrawFrame(canvas.dc(), 0, 0, size.cx, size.cy, picture, frame, 0, 0);
    HBITMAP bitmap = canvas.Release();
    std::vector<COLORREF> pixels = BitmapPixels(bitmap, size.cx, size.cy);
    DeleteObject(bitmap);
    return pixels;
}

inline std::string PictureDifference(HZOVA a, HZOVA b) {
    std::ostringstream out;
    if ((a > 0) != (b > 0)) {
        out << "handles " << a << " and " << b;
        return out.str();
    }
    if (a <= 0) return "";
    SIZE sa{}, sb{};
    ZOVA_GetPictureSize(a, &sa);
    ZOVA_GetPictureSize(b, &sb);
    if (sa.cx != sb.cx || sa.cy != sb.cy) {
        out << "sizes " << sa.cx << "x" << sa.cy << " and " << sb.cx << "x" << sb.cy;
        return out.str();
    }
    if (ZOVA_GetFrameCount(a) != ZOVA_GetFrameCount(b)) {
        out << "frame counts " << ZOVA_GetFrameCount(a) << " and " << ZOVA_GetFrameCount(b);
        return out.str();
    }
    if (ZOVA_GetLoopCount(a) != ZOVA_GetLoopCount(b)) {
        out << "loop counts " << ZOVA_GetLoopCount(a) << " and " << ZOVA_GetLoopCount(b);
        return out.str();
    }
    if (ZOVA_GetTransparentColour(a) != ZOVA_GetTransparentColour(b)) {
        out << "transparent colours " << ColourText(ZOVA_GetTransparentColour(a)) << " and "
            << ColourText(ZOVA_GetTransparentColour(b));
        return out.str();
    }
    if (const std::string main = BitmapDifference(ZOVA_GetBitmap(a, 0), ZOVA_GetBitmap(b, 0)); !main.empty())
        return "bitmap: " + main;
    for (int frame = 0; frame < ZOVA_GetFrameCount(a); ++frame) {
        if (ZOVA_GetFrameDelayTime(a, frame) != ZOVA_GetFrameDelayTime(b, frame)) {
            out << "frame " << frame << ": delays " << ZOVA_GetFrameDelayTime(a, frame) << " and "
                << ZOVA_GetFrameDelayTime(b, frame);
            return out.str();
        }
        if (DrawnFrame(a, frame, sa) != DrawnFrame(b, frame, sb)) return "frame " + std::to_string(frame) + ": pixels";
    }
    return "";
}

}  // namespace zova::test
