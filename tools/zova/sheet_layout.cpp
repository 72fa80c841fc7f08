/*
 * Plans the grid of a contact sheet and places frames in it: CellOrigin divides by the column
 * count that PlanSheet settles, so it needs a returned plan, not a default SheetLayout.
 */
#include "sheet_layout.h"

#include <algorithm>
#include <cmath>

namespace zova::cli {

POINT SheetLayout::CellOrigin(int frame) const {
    const int column = frame % columns;
    const int row = frame / columns;
    return POINT{kSheetGap + column * (cell.cx + kSheetGap), kSheetGap + row * (cell.cy + kSheetGap)};
}

namespace {

int SquareGridColumns(int frameCount) {
    // Finds the smallest square that holds the frames: 10 frames give 4 columns, as 3 * 3 is too
    // few.
    int columns = 1;
    while (static_cast<long long>(columns) * columns < frameCount) ++columns;
    return columns;
}

long long ScaledLength(int length, double scale) {
    // A tiny scale still leaves a cell one pixel long.
    return std::max(1LL, std::llround(static_cast<double>(length) * scale));
}

}  // namespace

std::optional<SheetLayout> PlanSheet(int frameCount, SIZE frameSize, int columns, double scale, std::string& error) {
    if (frameCount < 1 || frameSize.cx < 1 || frameSize.cy < 1) {
        error = "the picture has no pixels to show";
        return std::nullopt;
    }
    SheetLayout layout;
    layout.columns = columns > 0 ? std::min(columns, frameCount) : SquareGridColumns(frameCount);
    // Rounds up for a part-filled last row: 10 frames in 4 columns give 13 / 4 = 3 rows.
    layout.rows = (frameCount + layout.columns - 1) / layout.columns;
    const long long cellWidth = ScaledLength(frameSize.cx, scale);
    const long long cellHeight = ScaledLength(frameSize.cy, scale);
    // A gap follows each cell and one more leads the row: 4 cells of 100 give 4 * 104 + 4 = 420.
    const long long width = layout.columns * (cellWidth + kSheetGap) + kSheetGap;
    const long long height = layout.rows * (cellHeight + kSheetGap) + kSheetGap;
    // Both sides are checked before they are multiplied, which keeps the product small and the
    // LONG casts below in range.
    if (width > kMaxSheetSide || height > kMaxSheetSide || width * height > kMaxSheetPixels) {
        error = "the sheet would be " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels, more than can be made; try a smaller --scale or other --columns";
        return std::nullopt;
    }
    layout.cell = SIZE{static_cast<LONG>(cellWidth), static_cast<LONG>(cellHeight)};
    layout.sheet = SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
    return layout;
}

}  // namespace zova::cli
