// zova sheet IN OUT [--columns N] [--scale S] [--transparent COLOUR|corner]
// [--alpha]: every frame of an animation on one picture, in a grid.
#include "arguments.h"
#include "commands.h"
#include "frame_bitmap.h"
#include "output_file.h"
#include "output_options.h"
#include "picture.h"
#include "progress.h"
#include "sheet_layout.h"
#include "wide_text.h"

namespace zova::cli {

namespace {

constexpr std::string_view kHelp =
    "Usage: zova sheet IN OUT [--columns N] [--scale S] [--transparent COLOUR|corner]\n"
    "                         [--standard] [--alpha]\n"
    "\n"
    "Draws every frame of the animation IN (or the one picture of a still file) onto\n"
    "one picture, in a grid read left to right and top to bottom, and saves it as OUT\n"
    "(BMP, JPEG or PNG by its extension): the whole animation at a glance. Cells\n"
    "are 4 pixels apart on a dark grey ground. Frames with alpha (a PNG file's with\n"
    "an alpha channel or tRNS, a GIF's with --alpha) are blended over a\n"
    "checkerboard, which shows wherever they are transparent.\n"
    "\n"
    "Options:\n"
    "  --columns N        frames a row (default: a grid about as wide as tall)\n"
    "  --scale S          draw each frame S times its size, e.g. 2 or 0.5 (default 1);\n"
    "                     pixels are repeated or dropped, never blended\n"
    "  --transparent C    leave out every pixel of colour C and show a checkerboard\n"
    "                     there. C is RRGGBB in hex (#RRGGBB also does), or 'corner':\n"
    "                     the colour of each frame's own top-left pixel. Not for a\n"
    "                     picture with alpha, which carries its own transparency\n"
    "  --quality N        JPEG quality from 0 to 100 (default 90)\n"
    "  --standard         compose a GIF's frames as web browsers do (GIF89a); the\n"
    "                     checkerboard shows where a frame has no pixel (the\n"
    "                     picture's transparent colour stands for it), unless\n"
    "                     --transparent names another colour\n"
    "  --alpha            a GIF's frames with real transparency (ZOVA_LOAD_ALPHA),\n"
    "                     blended over the checkerboard: it shows wherever a frame\n"
    "                     has no pixel, and no colour of the picture is left out.\n"
    "                     Not with --transparent, which keys out a colour instead.\n"
    "                     A BMP or JPEG picture is drawn as without --alpha, and a\n"
    "                     PNG file as it is\n"
    "\n"
    "Scale and transparency together: each frame is scaled first, then drawn with its\n"
    "transparent colour left out. As scaling never blends pixels, the colour left out\n"
    "is exactly the one given (or the frame's top-left one) at any scale.\n"
    "\n"
    "Shows its progress on standard error when that is a terminal.\n";

// The limit is also written out as "at most 64" in the message about --scale in RunSheet; change
// both together. The message about --columns takes its limit from the constant.
constexpr double kMaximumScale = 64.0;
constexpr int kMaximumColumns = 10000;
constexpr std::string_view kCornerColour = "corner";

// "RRGGBB" or "#RRGGBB" in hex, or "corner".
std::optional<COLORREF> ParseTransparentColour(std::string_view text) {
    // A marker, not a colour: it travels in the same COLORREF as a real colour and is resolved by
    // the library's transparent draws.
    if (text == kCornerColour) return ZOVA_TOP_LEFT_COLOUR;
    // One leading "#" is dropped at most. "##12345" still has six characters after that, but fails
    // below because "#" is no hex digit.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // Six digits exactly, which also keeps the value within 24 bits. The short three-digit form of
    // web colours is refused here.
    if (text.size() != 6) return std::nullopt;
    unsigned value = 0;
    for (char digit : text) {
        // Makes room for the next digit, the first one ending up highest. "FF8000" builds the
        // value 0xFF8000.
        value <<= 4;
        if (digit >= '0' && digit <= '9') {
            value |= static_cast<unsigned>(digit - '0');
        } else if (digit >= 'a' && digit <= 'f') {
            value |= static_cast<unsigned>(digit - 'a' + 10);
        } else if (digit >= 'A' && digit <= 'F') {
            value |= static_cast<unsigned>(digit - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    // A COLORREF keeps red in its lowest byte, the reverse of the text's order, so the value
    // cannot be returned as it is. 0xFF8000 is taken apart into 255, 128 and 0, and RGB packs them
    // as 0x0080FF.
    return RGB(value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF);
}

struct SheetOptions {
    // 0 stands for no --columns and leaves the choice to PlanSheet. A user cannot give it, as
    // ParseInteger accepts 1 and up.
    int columns = 0;
    double scale = 1.0;
    // Unset means no colour is left out. It is filled from --transparent, or after loading from
    // the picture's own facts.
    std::optional<COLORREF> transparentColour;
    // The frames carry alpha: blended over the checkerboard.
    bool blended = false;
};

// The right and bottom edges are exclusive, as FillRect has them, so left + width fits as the
// right edge. Without a brush the area keeps what it had.
void FillArea(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    BrushObject brush(CreateSolidBrush(colour));
    if (!brush) return;
    const RECT area{left, top, right, bottom};
    FillRect(dc, &area, brush.get());
}

void PaintCheckerboard(HDC dc, POINT origin, SIZE size) {
    // The whole cell is painted light first, so the loops below have just the dark squares to
    // draw.
    FillArea(dc, origin.x, origin.y, origin.x + size.cx, origin.y + size.cy, kCheckerLight);
    BrushObject dark(CreateSolidBrush(kCheckerDark));
    if (!dark) return;
    // Light in the cell's top-left square, dark where column + row is odd.
    for (int y = 0; y < size.cy; y += kCheckerSquare) {
        // Gives the first dark square of the row. Row 0 has (0 + 1) % 2 = 1 and starts one square
        // in; row 1 has (1 + 1) % 2 = 0 and starts at the edge. Stepping two squares at a time
        // then passes over the light ones.
        for (int x = (y / kCheckerSquare + 1) % 2 * kCheckerSquare; x < size.cx; x += 2 * kCheckerSquare) {
            // The loops count from the cell's own corner, so the pattern starts afresh in each
            // cell. The minimum cuts the last square off at the cell's edge; without it, squares
            // would spill into the gap or the neighbouring cell.
            const RECT square{origin.x + x, origin.y + y, origin.x + std::min<int>(x + kCheckerSquare, size.cx),
                              origin.y + std::min<int>(y + kCheckerSquare, size.cy)};
            FillRect(dc, &square, dark.get());
        }
    }
}

// A picture whose main bitmap is the frame, so the library can stretch it or
// draw it transparently (both of which work on a picture's main bitmap only).
// `to` is the size the frame is wanted at; a scaled copy is made when it differs.
// A cell-sized picture that each frame is stretched into before its colour
// is left out: made once for the sheet, so no frame is copied on its own.
class ScaledCell {
public:
    explicit ScaledCell(SIZE cell) : cell_(cell) {}
    // The frame stretched to the cell; 0 when the cell cannot be made.
    HZOVA Stretched(HZOVA picture, int frame, SIZE from) {
        // Made at the first call, so a sheet that never needs scaling and a left-out colour
        // together never pays for it. Later calls reuse it.
        if (!cellPicture_) {
            ScreenDC screen;
            // Compatible with the screen on purpose: a fresh memory DC holds a monochrome bitmap,
            // and one made compatible with it would have no colours.
            BitmapObject bitmap(screen ? CreateCompatibleBitmap(screen.get(), cell_.cx, cell_.cy) : nullptr);
            if (!bitmap) return 0;
            // Until the picture exists the bitmap belongs to the BitmapObject, so a failure
            // returns without leaking it. Ownership is given up after success alone, so that the
            // bitmap has one owner at any time.
            cellPicture_ = PictureFromBitmap(bitmap.get());
            if (!cellPicture_) return 0;
            bitmap.release();  // the picture owns it now
        }
        ScreenDC screen;
        MemoryDC cellDC(screen.get());
        if (!cellDC) return 0;
        // Declared after the DC, so it is undone first when the function returns. That matters
        // because GDI lets a bitmap be selected into one DC at a time, and the caller draws from
        // this picture next.
        Selection selected(cellDC.get(), ZOVA_GetBitmap(cellPicture_.get(), 0));
        if (!selected) return 0;
        // Drops or repeats pixels instead of merging them. Merged pixels would have new colours
        // that no longer equal the one to leave out. The DC is new at each call, so the mode is
        // set each time.
        SetStretchBltMode(cellDC.get(), COLORONCOLOR);
        ZOVA_DrawFrameStretch(cellDC.get(), 0, 0, cell_.cx, cell_.cy, picture, frame, 0, 0, from.cx, from.cy);
        // The same handle at each call, still owned by this object. Its contents last until the
        // next call draws another frame over them.
        return cellPicture_.get();
    }

private:
    SIZE cell_;
    Picture cellPicture_;
};

// Draws frame `frame` into its cell, straight from the animation; a frame
// both scaled and transparent goes through the sheet's one scaled cell.
bool DrawCell(HDC sheet, HZOVA picture, const PictureFacts& facts, int frame, const SheetLayout& layout,
              const SheetOptions& options, ScaledCell& scaledCell) {
    const POINT at = layout.CellOrigin(frame);
    const SIZE cell = layout.cell;
    // Compares the sizes in pixels instead of looking at options.scale, so a cell that comes out
    // as large as the frame takes the direct path whatever scale was asked for.
    const bool scaled = cell.cx != facts.size.cx || cell.cy != facts.size.cy;
    // Tested before the colour, so for frames with alpha a transparent colour in the options has
    // no effect.
    if (options.blended) {
        // The library blends a picture with alpha in every draw, stretched or not.
        PaintCheckerboard(sheet, at, cell);
        ZOVA_DrawFrameStretch(sheet, at.x, at.y, cell.cx, cell.cy, picture, frame, 0, 0, facts.size.cx, facts.size.cy);
        return true;
    }
    // The frame covers its whole cell here, so no checkerboard is painted under it.
    if (!options.transparentColour) {
        ZOVA_DrawFrameStretch(sheet, at.x, at.y, cell.cx, cell.cy, picture, frame, 0, 0, facts.size.cx, facts.size.cy);
        return true;
    }
    // The ground has to be down before the frame: pixels left out are simply not drawn, and what
    // lies beneath them shows.
    PaintCheckerboard(sheet, at, cell);
    if (!scaled) {
        ZOVA_DrawFrameTransparent(sheet, at.x, at.y, cell.cx, cell.cy, picture, frame, 0, 0,
                                  *options.transparentColour);
        return true;
    }
    // Scaled first, keyed second: the transparent draw gets a picture that already has the cell's
    // size, so the two steps do not have to happen in one call.
    const HZOVA stretched = scaledCell.Stretched(picture, frame, facts.size);
    // The one way for this function to return false: the shared cell could not be made or drawn
    // into.
    if (!stretched) return false;
    ZOVA_DrawTransparent(sheet, at.x, at.y, cell.cx, cell.cy, stretched, 0, 0, *options.transparentColour);
    return true;
}

// The sheet as a bitmap of its own; null (with `error`) when it could not be made.
BitmapObject DrawSheet(HZOVA picture, const PictureFacts& facts, const SheetLayout& layout,
                       const SheetOptions& options, Console& console, std::string& error) {
    ScreenDC screen;
    // Without a screen DC the bitmap stays null, and the check below catches that together with a
    // failed creation. The size is named in the message because a large scale or many frames are
    // what make a sheet big.
    BitmapObject sheet(screen ? CreateCompatibleBitmap(screen.get(), layout.sheet.cx, layout.sheet.cy) : nullptr);
    MemoryDC sheetDC(screen.get());
    if (!sheet || !sheetDC) {
        error = "there was not enough memory for a sheet of " + std::to_string(layout.sheet.cx) + "x" +
                std::to_string(layout.sheet.cy) + " pixels";
        return {};
    }
    Selection selected(sheetDC.get(), sheet.get());
    // The mode belongs to the DC, so setting it once holds for all frames stretched straight onto
    // the sheet.
    SetStretchBltMode(sheetDC.get(), COLORONCOLOR);
    // Covers the whole sheet before any cell is drawn; what remains visible are the gaps and the
    // cells after the last frame.
    FillArea(sheetDC.get(), 0, 0, layout.sheet.cx, layout.sheet.cy, kSheetBackground);
    const int frameCount = facts.FrameCount();
    Progress progress(console, "frames drawn", frameCount);
    // One for the whole sheet, handed to each DrawCell, which is what lets the scaled bitmap be
    // reused from frame to frame.
    ScaledCell scaledCell(layout.cell);
    for (int frame = 0; frame < frameCount; ++frame) {
        if (!DrawCell(sheetDC.get(), picture, facts, frame, layout, options, scaledCell)) {
            error = "there was not enough memory to draw frame " + std::to_string(frame);
            // One failed frame gives up the sheet: the empty bitmap tells the caller, and the
            // partly drawn one is released with the locals.
            return {};
        }
        progress.Done(frame + 1);
    }
    // Selected out before anyone reads its pixels.
    selected.restore();
    return sheet;
}

// Settles the command line first, then loads, plans the grid, draws it and saves it. Two checks of
// transparency stand apart: the conflict of options is known at once, while whether the picture
// has alpha is known after loading.
int RunSheet(const std::vector<std::string>& arguments, Console& console) {
    std::string error;
    const std::optional<CommandLine> line = ParseCommandLine(
        arguments,
        {{"columns", true}, {"scale", true}, {"transparent", true}, {"quality", true}, {"standard", false}, {"alpha", false}},
        error);
    if (!line) return ReportUsageError(console, "sheet", error);
    if (line->help) {
        console.out << kHelp;
        return kExitSuccess;
    }
    if (line->operands.size() != 2) return ReportUsageError(console, "sheet", "sheet needs IN and OUT");

    SheetOptions options;
    if (const std::string* text = line->Value("columns")) {
        const std::optional<int> columns = ParseInteger(*text, 1, kMaximumColumns);
        if (!columns) {
            return ReportUsageError(console, "sheet", "--columns must be a whole number from 1 to " +
                                                          std::to_string(kMaximumColumns) + ", not '" + *text + "'");
        }
        options.columns = *columns;
    }
    if (const std::string* text = line->Value("scale")) {
        const std::optional<double> scale = ParsePositiveNumber(*text, kMaximumScale);
        if (!scale) {
            return ReportUsageError(console, "sheet",
                                    "--scale must be a number above 0 and at most 64, such as 2 or 0.5, not '" +
                                        *text + "'");
        }
        options.scale = *scale;
    }
    // Looks at the presence of both options before the colour is parsed, so this conflict is
    // reported even when the colour is also malformed.
    if (line->Has("transparent") && line->Has("alpha")) {
        return ReportUsageError(console, "sheet",
                                "--transparent and --alpha cannot be used together: with --alpha the frames "
                                "carry their own transparency");
    }
    if (const std::string* text = line->Value("transparent")) {
        // The parser's null goes straight into the options and is caught by the next test, so an
        // unset colour after this block means the option was not given.
        options.transparentColour = ParseTransparentColour(*text);
        if (!options.transparentColour) {
            return ReportUsageError(console, "sheet",
                                    "--transparent must be a colour RRGGBB in hex or 'corner', not '" + *text + "'");
        }
    }
    const std::optional<int> quality = JpegQualityOf(*line, console, "sheet");
    if (!quality) return kExitBadUsage;
    const std::string& inName = line->operands[0];
    const std::string& outName = line->operands[1];
    const std::filesystem::path out = PathFromUtf8(outName);
    const std::optional<ImageFormat> format = FormatForName(out);
    if (!format) {
        return ReportUsageError(console, "sheet", "OUT must end in .bmp, .jpg, .jpeg or .png: '" + outName + "'");
    }

    LoadedPicture loaded = LoadPicture(PathFromUtf8(inName), LoadFlagsOf(*line));
    if (!loaded.picture) {
        ReportError(console, inName, loaded.error);
        return kExitFailedFile;
    }
    const PictureFacts facts = DescribePicture(loaded.picture.get(), loaded.typeCode);
    // Taken from the loaded picture and not from --alpha: a PNG file with alpha is blended without
    // the option, and a picture without alpha is drawn plainly even with it.
    options.blended = facts.hasAlpha;
    // The library's draws blend a picture with alpha and key out no colour of
    // it, so a sheet with the colour left out cannot be made.
    if (options.blended && options.transparentColour) {
        ReportError(console, inName,
                    "the picture carries its own transparency (alpha), so --transparent cannot leave out a "
                    "colour of it; leave --transparent out to see it over the checkerboard");
        return kExitFailedFile;
    }
    // "No pixel" of a standard composition is left out like a transparent colour.
    if (!options.transparentColour && facts.transparentColour != ZOVA_NO_TRANSPARENT_COLOUR)
        options.transparentColour = facts.transparentColour;
    // Planned before any bitmap is made. A refusal is reported under IN's name, since the number
    // and size of its frames decide the sheet along with the options.
    const std::optional<SheetLayout> layout = PlanSheet(facts.FrameCount(), facts.size, options.columns,
                                                        options.scale, error);
    if (!layout) {
        ReportError(console, inName, error);
        return kExitFailedFile;
    }
    BitmapObject sheet = DrawSheet(loaded.picture.get(), facts, *layout, options, console, error);
    if (!sheet) {
        ReportError(console, inName, error);
        return kExitFailedFile;
    }
    // The bitmap is moved away here, so the closing message takes its measures from the layout.
    if (std::string problem = SaveBitmapFile(std::move(sheet), out, *format, *quality); !problem.empty()) {
        ReportError(console, outName, problem);
        return kExitFailedFile;
    }
    const int frameCount = facts.FrameCount();
    console.out << "wrote " << outName << " (" << frameCount << (frameCount == 1 ? " frame" : " frames") << " in "
                << layout->columns << (layout->columns == 1 ? " column" : " columns") << " and " << layout->rows
                << (layout->rows == 1 ? " row" : " rows") << ", " << layout->sheet.cx << 'x' << layout->sheet.cy
                << " pixels)\n";
    return kExitSuccess;
}

}  // namespace

const Command kSheetCommand{"sheet", "draw every frame of an animation onto one picture", kHelp, RunSheet};

}  // namespace zova::cli
