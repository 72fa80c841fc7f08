// Where the frames of a contact sheet go: a grid of equal cells, read left to
// right and top to bottom, with a gap of the background colour between cells
// and around the edge.
#pragma once

#include <optional>
#include <string>

#include "zova.h"

namespace zova::cli {

inline constexpr int kSheetGap = 4;
inline constexpr COLORREF kSheetBackground = RGB(64, 64, 64);
// Behind transparent frames: squares of two light greys, aligned to each cell.
inline constexpr int kCheckerSquare = 8;
inline constexpr COLORREF kCheckerLight = RGB(255, 255, 255);
inline constexpr COLORREF kCheckerDark = RGB(204, 204, 204);
// The largest sheet made: GDI bitmaps much beyond this fail on many systems,
// and saving needs the pixels twice.
inline constexpr long long kMaxSheetSide = 30000;
inline constexpr long long kMaxSheetPixels = 50'000'000;

struct SheetLayout {
    int columns = 0;
    int rows = 0;
    SIZE cell{0, 0};
    SIZE sheet{0, 0};

    POINT CellOrigin(int frame) const;
};

// Columns: the number asked for (capped at the frame count), or 0 for a grid
// about as wide as it is tall. Null, with `error` set, when the sheet would be
// too large.
std::optional<SheetLayout> PlanSheet(int frameCount, SIZE frameSize, int columns, double scale, std::string& error);

}  // namespace zova::cli
