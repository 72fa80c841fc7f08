/*
 * Builds a list of GDI drawing scenarios, each with a name, a function that returns a 32-bit hash,
 * and two flags. The Add functions append to one vector in turn; the drawing itself waits until a
 * stored function is called. Such a function typically fills bitmaps from fixed seeds, makes its
 * GDI calls, and feeds return values and resulting pixels to an Fnv. The functions capture by
 * value what the loops and tables give them, so they stay valid after both are gone. The first
 * flag is set here for HALFTONE stretches and CopyImage with a new size, the second where the
 * screen's own format takes part.
 */
#include "differential_scenarios.h"

#include <cstdio>
#include <cstring>

#include "differential_surfaces.h"
#include "raster_fixtures.h"

namespace zova::test::differential {
namespace {

// Every scenario draws from a 13 x 7 source (odd sizes, so rows end inside
// bytes at every depth) onto a destination filled with other values, which
// shows every pixel a transfer leaves alone or combines with.
constexpr int kSourceWidth = 13, kSourceHeight = 7;
constexpr int kSourceSeed = 1, kDestinationSeed = 2;

// The colours the destination context converts monochrome pixels with;
// neither is in any colour table here, nor black or white.
constexpr COLORREF kTextColour = RGB(20, 40, 250);
constexpr COLORREF kBackgroundColour = RGB(200, 100, 50);

// DSTINVERT, which the portable headers do not name: the library never uses it.
constexpr DWORD kDestinationInvert = 0x00550009;

struct NamedRop {
    const char* name;
    DWORD code;
};

// The loops over this table skip SRCCOPY, because AddBlits already has it for every pairing of
// formats; that leaves ten operations a pairing. BLACKNESS, WHITENESS and DSTINVERT read no
// source.
const NamedRop kRops[] = {
    {"SRCCOPY", SRCCOPY},         {"SRCPAINT", SRCPAINT},       {"SRCAND", SRCAND},
    {"SRCINVERT", SRCINVERT},     {"SRCERASE", SRCERASE},       {"NOTSRCCOPY", NOTSRCCOPY},
    {"NOTSRCERASE", NOTSRCERASE}, {"MERGEPAINT", MERGEPAINT},   {"DSTINVERT", kDestinationInvert},
    {"BLACKNESS", BLACKNESS},     {"WHITENESS", WHITENESS},
};

std::string Arrow(Kind from, Kind to) { return std::string(NameOf(from)) + " -> " + NameOf(to); }

// Gives a scenario's last field: one side in the screen's format is enough to make the result
// depend on the screen, whichever side that is.
bool EitherTakesScreenFormat(Kind from, Kind to) { return TakesScreenFormat(from) || TakesScreenFormat(to); }

// Source keyed on red (colour to monochrome), destination converting
// monochrome with the two colours above.
void SetTransferColours(HDC source, HDC destination) {
    // From colour to monochrome, a pixel equal to the source context's background colour becomes 1
    // and any other becomes 0.
    SetBkColor(source, kRed);
    // From monochrome to colour, a 0 bit takes the destination context's text colour and a 1 bit
    // its background colour. Both contexts are set whatever the formats are, so callers need not
    // work out which conversion applies.
    SetTextColor(destination, kTextColour);
    SetBkColor(destination, kBackgroundColour);
}

// One BitBlt between two freshly filled bitmaps. The hash takes in success as 1 or 0 and then the
// whole 12 x 8 destination, so pixels outside the rectangle count as much as those inside it.
// Release comes after the drawing, as it gives the bitmap away to be hashed and deleted.
uint32_t BlitScenario(Kind from, Kind to, DWORD rop, int x, int y, int width, int height, int sourceX, int sourceY) {
    Canvas source(MakeFilled(from, kSourceWidth, kSourceHeight, kSourceSeed));
    Canvas destination(MakeFilled(to, 12, 8, kDestinationSeed));
    SetTransferColours(source.dc(), destination.dc());
    Fnv hash;
    hash.Add(BitBlt(destination.dc(), x, y, width, height, source.dc(), sourceX, sourceY, rop) ? 1u : 0u);
    hash.AddBitmapAndDelete(destination.Release());
    return hash.value();
}

// The usual rectangle, 10 x 6 from (2, 1) to (1, 1), reads source columns 2 to 11 of 13 and rows 1
// to 6 of 7. It writes destination columns 1 to 10 of 12 and rows 1 to 6 of 8, which leaves a
// border one pixel wide that must keep its old values. Source and destination columns differ by
// one, so packed pixels have to be shifted and not just copied as bytes.
void AddBlits(std::vector<Scenario>& out) {
    // Every pairing of formats, a rectangle inside both at offsets that are
    // not multiples of 8.
    for (Kind from : AllKinds())
        for (Kind to : AllKinds())
            out.push_back({"BitBlt SRCCOPY " + Arrow(from, to),
                           [=] { return BlitScenario(from, to, SRCCOPY, 1, 1, 10, 6, 2, 1); }, false,
                           EitherTakesScreenFormat(from, to)});
    // Every operation within each format.
    for (Kind kind : AllKinds())
        for (const NamedRop& rop : kRops)
            if (rop.code != SRCCOPY)
                out.push_back({std::string("BitBlt ") + rop.name + " " + Arrow(kind, kind),
                               [=] { return BlitScenario(kind, kind, rop.code, 1, 1, 10, 6, 2, 1); }, false,
                               TakesScreenFormat(kind)});
    // Every operation across the conversions drawing relies on.
    const std::pair<Kind, Kind> across[] = {{Kind::Dib32, Kind::Dib8},       {Kind::Dib8, Kind::Dib32},
                                            {Kind::Ddb1, Kind::Dib24},       {Kind::Dib24, Kind::Ddb1},
                                            {Kind::DdbScreen, Kind::Ddb1},   {Kind::Ddb1, Kind::DdbScreen},
                                            {Kind::Dib1Coloured, Kind::Dib32}, {Kind::Dib565, Kind::Dib555}};
    // SRCCOPY is left out again: the first loop has these pairings, and a second row would carry
    // the same name.
    for (const auto& [from, to] : across)
        for (const NamedRop& rop : kRops)
            if (rop.code != SRCCOPY)
                out.push_back({std::string("BitBlt ") + rop.name + " " + Arrow(from, to),
                               [=] { return BlitScenario(from, to, rop.code, 1, 1, 10, 6, 2, 1); }, false,
                               EitherTakesScreenFormat(from, to)});
    // Clipped on every side, and negative extents.
    for (Kind kind : {Kind::Dib32, Kind::Dib4, Kind::Ddb1}) {
        // Destination pixel (c, r) reads source pixel (c + 1, r + 2). Columns 0 to 11 therefore
        // find source columns 1 to 12, but rows 5 to 7 ask for source rows 7 to 9, which a source
        // of 7 rows does not have. The rectangle also runs past all four edges of the destination.
        out.push_back({std::string("BitBlt SRCCOPY clipped on every side ") + Arrow(kind, kind),
                       [=] { return BlitScenario(kind, kind, SRCCOPY, -2, -1, 20, 12, -1, 1); }});
        // BitBlt has one width and height for both rectangles, so both run left and up from their
        // corners. The destination spans x 2 to 9 and y 2 to 6, the source x 3 to 10 and y 1 to 5.
        // Whichever end pixel is counted, both stay inside their surfaces, and no clipping mixes
        // into the result.
        out.push_back({std::string("BitBlt SRCCOPY negative extents ") + Arrow(kind, kind),
                       [=] { return BlitScenario(kind, kind, SRCCOPY, 9, 6, -7, -4, 10, 5); }});
    }
}

// Every colour of the 8-bit table, from 32-bit pixels that hold each
// exactly, into that table: whether the entry that holds a colour takes it
// where another entry lies nearer the centre of the colour's cell of 5 bits
// a channel (which decides for every other colour).
void AddExactTableColours(std::vector<Scenario>& out) {
    out.push_back({"BitBlt SRCCOPY dib32 of the table's own colours -> dib8", [] {
                       // 16 x 16 gives 256 pixels, as many as an 8-bit table can have entries, so
                       // the loop below stays inside the section.
                       constexpr int kSide = 16;  // one pixel an entry
                       const DibFormat table = SectionFormat(Kind::Dib8);
                       void* bits = nullptr;
                       // The negative height makes the section top-down, and rows of 16 pixels at
                       // 4 bytes need no padding. Pixel i is thus simply element i of the memory:
                       // entry 35 lands in row 2, column 3.
                       Canvas source(MakeSection(kSide, -kSide, Dib32Rgb(), &bits));
                       auto* pixels = static_cast<uint32_t*>(bits);
                       if (!pixels) return 0u;  // no section: no row gives 0
                       // A 32-bit pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0
                       // to 7: red 0x12, green 0x34, blue 0x56 gives 0x00123456.
                       for (size_t i = 0; i < table.palette.size(); ++i)
                           pixels[i] = (uint32_t{table.palette[i].rgbRed} << 16) |
                                       (uint32_t{table.palette[i].rgbGreen} << 8) | table.palette[i].rgbBlue;
                       Canvas destination(MakeFilled(Kind::Dib8, kSide, kSide, kDestinationSeed));
                       Fnv hash;
                       hash.Add(BitBlt(destination.dc(), 0, 0, kSide, kSide, source.dc(), 0, 0, SRCCOPY) ? 1u : 0u);
                       hash.AddBitmapAndDelete(destination.Release());
                       return hash.value();
                   }});
}

// Colour to monochrome compares pixels with the background colour in the
// source's own terms: a colour that the source's format reduces to red
// matches red pixels.
void AddKeyedConversions(std::vector<Scenario>& out) {
    struct Key {
        const char* name;
        COLORREF colour;
    };
    // Cut to the top 5 bits, 252 and 250 both become 31, as 255 does, while 247 becomes 30. The
    // small channels 3, 4 and 5 all become 0. With 6 bits of green, as in a 565 format, 3 still
    // becomes 0 but 5 becomes 1, so the last key equals red at 555 and not at 565 when its bits
    // are merely cut. At 8 bits a channel only the first key is red itself.
    const Key keys[] = {{"red", kRed},
                        {"RGB(252,3,4), red at 5 bits", RGB(252, 3, 4)},
                        {"RGB(247,0,0), not red at 5 bits", RGB(247, 0, 0)},
                        {"RGB(250,5,5), nearest to red", RGB(250, 5, 5)}};
    // The sources are the formats with more than one bit; both targets have one bit, so only the
    // source can bring in the screen's format, and the last field looks at it alone.
    for (Kind from : {Kind::Dib4, Kind::Dib8, Kind::Dib555, Kind::Dib565, Kind::Dib24, Kind::Dib32, Kind::Ddb16,
                      Kind::DdbScreen})
        for (const Key& key : keys)
            for (Kind to : {Kind::Ddb1, Kind::Dib1})
                out.push_back({"BitBlt colour to monochrome keyed " + std::string(key.name) + " " + Arrow(from, to),
                               [=] {
                                   Canvas source(MakeFilled(from, kSourceWidth, kSourceHeight, kSourceSeed));
                                   Canvas destination(MakeFilled(to, 12, 8, kDestinationSeed));
                                   // The key goes in the source context, the side that holds
                                   // colours here. SetTransferColours is not used, since it would
                                   // put red in place of the key being tried.
                                   SetBkColor(source.dc(), key.colour);
                                   Fnv hash;
                                   // The rectangle is 12 x 8 while the source has 7 rows, so the
                                   // last destination row has no source pixels.
                                   hash.Add(BitBlt(destination.dc(), 0, 0, 12, 8, source.dc(), 0, 0, SRCCOPY) ? 1u : 0u);
                                   hash.AddBitmapAndDelete(destination.Release());
                                   return hash.value();
                               },
                               false, TakesScreenFormat(from)});
}

// A StretchBlt call: the size of the destination bitmap, then the destination rectangle, then the
// source rectangle. The bitmap's size is separate from the rectangle's so that a rectangle can
// stick out of it. Rows are filled in by position and hold ten plain integers, so swapping two of
// them still compiles.
struct Geometry {
    const char* name;
    int surfaceWidth, surfaceHeight;
    int x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
};

// AddStretches picks entries 0, 1, 4 and 8 by index, so inserting or moving a row changes what it
// tests. Mirrored rectangles start at their far edge: x 28 with width -29 starts in the last of 29
// columns and runs left, and (12, 6) with -13 x -7 starts at the source's last pixel. "clip
// destination grow" covers x -3 to 25 and y -2 to 14 on a 20 x 10 bitmap, so every side is cut.
// "clip source" begins two columns and one row before the source's first pixel.
const Geometry kGeometries[] = {
    {"grow 13x7 to 29x17", 29, 17, 0, 0, 29, 17, 0, 0, 13, 7},
    {"shrink 13x7 to 6x4", 6, 4, 0, 0, 6, 4, 0, 0, 13, 7},
    {"grow x shrink y 13x7 to 27x3", 27, 3, 0, 0, 27, 3, 0, 0, 13, 7},
    {"double 13x7 to 26x14", 26, 14, 0, 0, 26, 14, 0, 0, 13, 7},
    {"mirror x grow", 29, 17, 28, 0, -29, 17, 0, 0, 13, 7},
    {"mirror y shrink", 6, 4, 0, 3, 6, -4, 0, 0, 13, 7},
    {"mirror source both ways shrink", 6, 4, 0, 0, 6, 4, 12, 6, -13, -7},
    {"clip destination grow", 20, 10, -3, -2, 29, 17, 0, 0, 13, 7},
    {"clip source", 20, 10, 0, 0, 20, 10, -2, -1, 11, 6},
    {"sub-rectangle shrink", 5, 3, 1, 0, 4, 3, 3, 2, 9, 5},
};

struct NamedMode {
    const char* name;
    int mode;
};

// The first three modes differ in what becomes of rows and columns a shrink drops: they are
// combined with AND, combined with OR, or discarded. HALFTONE averages, which AddStretches reports
// in the scenario's first flag.
const NamedMode kModes[] = {
    {"BLACKONWHITE", BLACKONWHITE}, {"WHITEONBLACK", WHITEONBLACK}, {"COLORONCOLOR", COLORONCOLOR}, {"HALFTONE", HALFTONE}};

uint32_t StretchScenario(Kind from, Kind to, int mode, const Geometry& g) {
    Canvas source(MakeFilled(from, kSourceWidth, kSourceHeight, kSourceSeed));
    Canvas destination(MakeFilled(to, g.surfaceWidth, g.surfaceHeight, kDestinationSeed));
    SetTransferColours(source.dc(), destination.dc());
    // StretchBlt takes its mode from the destination context, so it has to be set there and before
    // the call.
    SetStretchBltMode(destination.dc(), mode);
    Fnv hash;
    hash.Add(StretchBlt(destination.dc(), g.x, g.y, g.width, g.height, source.dc(), g.sourceX, g.sourceY,
                        g.sourceWidth, g.sourceHeight, SRCCOPY) ? 1u : 0u);
    hash.AddBitmapAndDelete(destination.Release());
    return hash.value();
}

// Operations that read no source, given a source context and not: which
// pixels a negative extent covers.
void AddSourcelessStretches(std::vector<Scenario>& out) {
    const NamedRop sourceless[] = {{"BLACKNESS", BLACKNESS}, {"DSTINVERT", kDestinationInvert}};
    struct Extents {
        const char* name;
        int x, y, width, height;
    };
    // The first case runs left and up from (9, 6), the second left only, from (9, 1). Both stay
    // within the 12 x 8 destination, so the hash shows which end pixels are covered without
    // clipping having a part.
    const Extents extents[] = {{"negative extents", 9, 6, -7, -4}, {"negative width", 9, 1, -7, 4}};
    for (Kind kind : {Kind::Dib32, Kind::Dib4, Kind::Ddb1})
        for (const NamedRop& rop : sourceless)
            for (const Extents& e : extents)
                for (bool withSource : {true, false})
                    out.push_back({std::string("StretchBlt ") + rop.name + " " + e.name + " on " + NameOf(kind) +
                                       (withSource ? "" : " without a source"),
                                   [=] {
                                       // The source is made even where it is not passed, so the
                                       // two rows of a case differ only in the handle that
                                       // StretchBlt gets.
                                       Canvas source(MakeFilled(kind, kSourceWidth, kSourceHeight, kSourceSeed));
                                       Canvas destination(MakeFilled(kind, 12, 8, kDestinationSeed));
                                       Fnv hash;
                                       // The source rectangle, 5 x 3, differs in size from the
                                       // destination's 7 x 4, which makes the call a real stretch.
                                       // The operations read no source, which is also why a null
                                       // source context can be given at all.
                                       hash.Add(StretchBlt(destination.dc(), e.x, e.y, e.width, e.height,
                                                           withSource ? source.dc() : nullptr, 2, 1, 5, 3, rop.code)
                                                    ? 1u
                                                    : 0u);
                                       hash.AddBitmapAndDelete(destination.Release());
                                       return hash.value();
                                   }});
}

void AddStretches(std::vector<Scenario>& out) {
    // The four pairs here keep their format and go through all ten geometries; the eight below,
    // mostly conversions or further depths, go through four. Over four modes that makes 160 and
    // 128 scenarios.
    const std::pair<Kind, Kind> everyGeometry[] = {{Kind::Dib32, Kind::Dib32},
                                                   {Kind::DdbScreen, Kind::DdbScreen},
                                                   {Kind::Dib8, Kind::Dib8},
                                                   {Kind::Ddb1, Kind::Ddb1}};
    const std::pair<Kind, Kind> someGeometries[] = {{Kind::Dib24, Kind::Dib24},  {Kind::Dib565, Kind::Dib565},
                                                    {Kind::Dib8, Kind::Dib32},   {Kind::Dib32, Kind::Dib8},
                                                    {Kind::Dib32, Kind::Ddb1},   {Kind::Ddb1, Kind::Dib32},
                                                    {Kind::Dib4, Kind::Dib4},    {Kind::Dib555, Kind::DdbScreen}};
    for (const NamedMode& mode : kModes) {
        const bool interpolates = mode.mode == HALFTONE;
        for (const auto& [from, to] : everyGeometry)
            for (const Geometry& g : kGeometries)
                out.push_back({std::string("StretchBlt ") + mode.name + " " + g.name + " " + Arrow(from, to),
                               [=] { return StretchScenario(from, to, mode.mode, g); }, interpolates,
                               EitherTakesScreenFormat(from, to)});
        // By position these are "grow", "shrink", "mirror x grow" and "clip source". The braces
        // make a temporary list of copies, and each function captures its own Geometry, so nothing
        // refers to the list once the loop ends.
        for (const auto& [from, to] : someGeometries)
            for (const Geometry& g : {kGeometries[0], kGeometries[1], kGeometries[4], kGeometries[8]})
                out.push_back({std::string("StretchBlt ") + mode.name + " " + g.name + " " + Arrow(from, to),
                               [=] { return StretchScenario(from, to, mode.mode, g); }, interpolates,
                               EitherTakesScreenFormat(from, to)});
    }
}

void AddCopyImages(std::vector<Scenario>& out) {
    struct Size {
        const char* name;
        int width, height;
    };
    // A width and height of 0 ask CopyImage for the source's own size. That case leaves the
    // scenario's first flag false; the others resize and set it. 26 x 14 doubles both ways, 6 x 4
    // shrinks both ways, and 20 x 7 stretches the width alone.
    const Size sizes[] = {{"own size", 0, 0}, {"26x14", 26, 14}, {"6x4", 6, 4}, {"20x7", 20, 7}};
    struct Flags {
        const char* name;
        UINT flags;
    };
    const Flags flagSets[] = {{"device bitmap", 0}, {"LR_CREATEDIBSECTION", LR_CREATEDIBSECTION},
                              {"LR_MONOCHROME", LR_MONOCHROME}};
    for (Kind from : {Kind::DdbScreen, Kind::Dib8, Kind::Dib32, Kind::Ddb1, Kind::Dib565, Kind::Dib24, Kind::Dib4})
        for (const Size& size : sizes)
            for (const Flags& flags : flagSets)
                out.push_back({std::string("CopyImage ") + NameOf(from) + " to " + size.name + " as " + flags.name,
                               [=] {
                                   // A plain handle will do here, because CopyImage works on
                                   // bitmaps and needs no device context.
                                   HBITMAP source = MakeFilled(from, kSourceWidth, kSourceHeight, kSourceSeed);
                                   Fnv hash;
                                   // None of the flag sets lets CopyImage hand back the original,
                                   // so a successful call yields a second bitmap. The hash
                                   // disposes of the copy and DeleteObject of the source; with
                                   // LR_COPYRETURNORG both could be the same handle and be deleted
                                   // twice.
                                   hash.AddBitmapAndDelete(static_cast<HBITMAP>(
                                       CopyImage(source, IMAGE_BITMAP, size.width, size.height, flags.flags)));
                                   DeleteObject(source);
                                   return hash.value();
                               },
                               size.width != 0,
                               // A section copied into a device bitmap takes
                               // the screen's format unless it has 1 bit.
                               TakesScreenFormat(from) || (flags.flags == 0 && IsSection(from) && !IsMonochrome(from))});
}

// The header and colour table or masks of a DIB, what GetDIBits fills in.
void AddInfo(Fnv& hash, BITMAPINFO* info) {
    // Must run after GetDIBits, which writes these fields. Bit count, compression and image size
    // are hashed; biClrUsed is only printed, so a difference there does not change the result.
    const BITMAPINFOHEADER& h = info->bmiHeader;
    hash.Add(h.biBitCount);
    hash.Add(h.biCompression);
    hash.Add(h.biSizeImage);
    // Masks or colour table follow the header directly, so the header's own size gives the offset.
    const auto* after = reinterpret_cast<const uint8_t*>(info) + h.biSize;
    // The full table for the depth is taken, whatever biClrUsed says: 8 bytes at 1 bit, 64 at 4
    // bits, 1024 at 8 bits, and none above that. The caller's buffer must have room for it.
    const size_t tableBytes = h.biBitCount <= 8 ? (size_t{1} << h.biBitCount) * sizeof(RGBQUAD) : 0;
    // Three masks of 4 bytes, for red, green and blue.
    if (h.biCompression == BI_BITFIELDS) hash.AddBytes(after, 12);
    if (tableBytes) hash.AddBytes(after, tableBytes);
    if (PrintingPixels()) {
        std::printf("  %d bits, compression %u, image %u bytes, used %u\n   ", h.biBitCount,
                    static_cast<unsigned>(h.biCompression), static_cast<unsigned>(h.biSizeImage),
                    static_cast<unsigned>(h.biClrUsed));
        for (size_t i = 0; i < (h.biCompression == BI_BITFIELDS ? 12 : tableBytes); ++i) std::printf("%02X", after[i]);
        std::printf("\n");
    }
}

void PrintBytes(const std::vector<uint8_t>& bytes) {
    if (!PrintingPixels()) return;
    std::printf("   ");
    for (uint8_t byte : bytes) std::printf("%02X", byte);
    std::printf("\n");
}

// CreateDIBitmap makes a device bitmap of the screen's format but where
// the colour table is black and white; every row of it counts as the screen's.
constexpr bool kCreateDIBitmapTakesScreenFormat = true;

// Each of these serves below both as a format to read pixels from and as a format to ask GetDIBits
// for.
const Kind kSectionKinds[] = {Kind::Dib1,   Kind::Dib1Coloured, Kind::Dib4,  Kind::Dib8,
                              Kind::Dib555, Kind::Dib565,       Kind::Dib24, Kind::Dib32};

// Ten scenarios for each DIB format: two of CreateDIBitmap, three of SetDIBits, four of GetDIBits
// and one round trip. With the ten for 1-bit colour tables at the end that makes 90.
void AddDibTransfers(std::vector<Scenario>& out) {
    for (Kind kind : kSectionKinds) {
        const DibFormat format = SectionFormat(kind);
        for (bool bottomUp : {true, false}) {
            const std::string order = bottomUp ? "bottom-up" : "top-down";
            out.push_back({std::string("CreateDIBitmap from ") + NameOf(kind) + " " + order, [=] {
                               // The sign of the height tells GDI the row order, and FilledRows is
                               // told the same through bottomUp. The two must agree, or the image
                               // comes out upside down.
                               DibInfo info(kSourceWidth, bottomUp ? kSourceHeight : -kSourceHeight, format);
                               const std::vector<uint8_t> rows =
                                   FilledRows(kind, kSourceWidth, kSourceHeight, kSourceSeed, info.stride(), bottomUp);
                               HDC screen = GetDC(nullptr);
                               // The header is passed twice over: first to describe the bitmap to
                               // make, then, with its colour table, to describe the bits it is
                               // filled from.
                               HBITMAP bitmap = CreateDIBitmap(screen, &info.header(), CBM_INIT, rows.data(), info.get(),
                                                               DIB_RGB_COLORS);
                               ReleaseDC(nullptr, screen);
                               Fnv hash;
                               hash.AddBitmapAndDelete(bitmap);
                               return hash.value();
                           },
                           false, kCreateDIBitmapTakesScreenFormat});
        }
        for (Kind target : {Kind::DdbScreen, Kind::Ddb1, Kind::Dib8}) {
            // Lines 2 to 4 of the DIB, bottom row first, onto the bitmap's matching rows.
            out.push_back({std::string("SetDIBits lines 2 to 4 from ") + NameOf(kind) + " into " + NameOf(target), [=] {
                               DibInfo info(kSourceWidth, kSourceHeight, format);
                               const std::vector<uint8_t> rows =
                                   FilledRows(kind, kSourceWidth, kSourceHeight, kSourceSeed, info.stride(), true);
                               HBITMAP bitmap = MakeFilled(target, kSourceWidth, kSourceHeight, kDestinationSeed);
                               HDC screen = GetDC(nullptr);
                               Fnv hash;
                               hash.Add(static_cast<uint32_t>(SetDIBits(screen, bitmap, 2, 3,
                                                                        rows.data() + 2 * info.stride(), info.get(),
                                                                        DIB_RGB_COLORS)));
                               ReleaseDC(nullptr, screen);
                               hash.AddBitmapAndDelete(bitmap);
                               return hash.value();
                           },
                           false, TakesScreenFormat(target)});
        }
        for (Kind from : {Kind::DdbScreen, Kind::Ddb1, Kind::Dib8, Kind::Dib565}) {
            out.push_back({std::string("GetDIBits of ") + NameOf(from) + " as " + NameOf(kind), [=] {
                               // The bitmap is not put in a Canvas: GetDIBits requires one that is
                               // not selected into a device context.
                               HBITMAP bitmap = MakeFilled(from, kSourceWidth, kSourceHeight, kSourceSeed);
                               DibInfo info(kSourceWidth, kSourceHeight, format);
                               // The caller's colour table is the function's to fill.
                               std::memset(reinterpret_cast<uint8_t*>(info.get()) + 40, 0, 12 + 256 * sizeof(RGBQUAD));
                               // Clearing the 1036 bytes after the 40-byte header also wiped the
                               // three masks, which belong to the description of a BI_BITFIELDS
                               // format, so they are copied back to the same place.
                               if (format.compression == BI_BITFIELDS)
                                   std::memcpy(reinterpret_cast<uint8_t*>(info.get()) + 40, format.masks.data(), 12);
                               // 0 stands for the full table of the depth, the same extent that
                               // AddInfo reads.
                               info.header().biClrUsed = 0;
                               // Starts as zeros so that bytes the call may not write, such as row
                               // padding, still hash to a fixed value. At 24 bits a row has 39
                               // bytes of pixels and is padded to 40.
                               std::vector<uint8_t> rows(info.imageBytes(), 0);
                               HDC screen = GetDC(nullptr);
                               Fnv hash;
                               hash.Add(static_cast<uint32_t>(GetDIBits(screen, bitmap, 0, kSourceHeight, rows.data(),
                                                                        info.get(), DIB_RGB_COLORS)));
                               ReleaseDC(nullptr, screen);
                               AddInfo(hash, info.get());
                               PrintBytes(rows);
                               hash.AddBytes(rows.data(), rows.size());
                               DeleteObject(bitmap);
                               return hash.value();
                           },
                           false, TakesScreenFormat(from)});
        }
        // The pixels a DIB section gives back as its own format.
        out.push_back({std::string("SetDIBits then GetDIBits round trip ddb-screen as ") + NameOf(kind), [=] {
                           DibInfo info(kSourceWidth, -kSourceHeight, format);
                           const std::vector<uint8_t> rows =
                               FilledRows(kind, kSourceWidth, kSourceHeight, kSourceSeed, info.stride(), false);
                           // Filled from the other seed, so if SetDIBits set nothing, the pixels
                           // read back would not be those of the rows. Its own return value is not
                           // hashed.
                           HBITMAP bitmap = MakeFilled(Kind::DdbScreen, kSourceWidth, kSourceHeight, kDestinationSeed);
                           HDC screen = GetDC(nullptr);
                           SetDIBits(screen, bitmap, 0, kSourceHeight, rows.data(), info.get(), DIB_RGB_COLORS);
                           std::vector<uint8_t> back(info.imageBytes(), 0);
                           Fnv hash;
                           // Reuses the info that SetDIBits read, and may overwrite its colour
                           // table, so the two calls cannot change places. Only the line count and
                           // the rows are hashed, not the table.
                           hash.Add(static_cast<uint32_t>(
                               GetDIBits(screen, bitmap, 0, kSourceHeight, back.data(), info.get(), DIB_RGB_COLORS)));
                           ReleaseDC(nullptr, screen);
                           PrintBytes(back);
                           hash.AddBytes(back.data(), back.size());
                           DeleteObject(bitmap);
                           return hash.value();
                       },
                       false, true});
    }
    // The monochrome rule of black-and-white DIBs: which 1-bit colour tables
    // make CreateDIBitmap give a monochrome bitmap.
    struct Table {
        const char* name;
        RGBQUAD zero, one;
    };
    // An RGBQUAD lists blue, green, red and a reserved byte, so {0, 0, 255, 0} is red and {255, 0,
    // 0, 0} is blue. The off-white entry falls short of white by one step of red, which tells an
    // exact test for white from an approximate one.
    const Table tables[] = {{"black and white", {0, 0, 0, 0}, {255, 255, 255, 0}},
                            {"white and black", {255, 255, 255, 0}, {0, 0, 0, 0}},
                            {"red and blue", {0, 0, 255, 0}, {255, 0, 0, 0}},
                            {"black and off-white", {0, 0, 0, 0}, {255, 255, 254, 0}},
                            {"black and black", {0, 0, 0, 0}, {0, 0, 0, 0}}};
    for (const Table& table : tables)
        for (bool init : {true, false})
            out.push_back({std::string("CreateDIBitmap 1-bit ") + table.name + (init ? " with CBM_INIT" : " without bits"),
                           [=] {
                               DibFormat format{1, BI_RGB, {}, {table.zero, table.one}, ""};
                               DibInfo info(kSourceWidth, kSourceHeight, format);
                               // The same bit pattern for every table, so rows differ only through
                               // their colours.
                               const std::vector<uint8_t> rows =
                                   FilledRows(Kind::Dib1, kSourceWidth, kSourceHeight, kSourceSeed, info.stride(), true);
                               HDC screen = GetDC(nullptr);
                               // The colour table is passed with or without bits, so the choice of
                               // format can be compared between the two cases.
                               HBITMAP bitmap = CreateDIBitmap(screen, &info.header(), init ? CBM_INIT : 0,
                                                               init ? rows.data() : nullptr, info.get(), DIB_RGB_COLORS);
                               ReleaseDC(nullptr, screen);
                               Fnv hash;
                               if (init) {
                                   hash.AddBitmapAndDelete(bitmap);
                               } else {
                                   // Without bits the contents are undefined: only the format counts.
                                   BITMAP description{};
                                   // The description starts zeroed, so if no bitmap was made the
                                   // hash takes in zeros and not stray memory.
                                   GetObjectW(bitmap, sizeof(description), &description);
                                   hash.Add(static_cast<uint32_t>(description.bmWidth));
                                   hash.Add(static_cast<uint32_t>(description.bmHeight));
                                   // This field shows the outcome: 1 for a monochrome bitmap, the
                                   // device's depth otherwise.
                                   hash.Add(description.bmBitsPixel);
                                   DeleteObject(bitmap);
                               }
                               return hash.value();
                           },
                           false, kCreateDIBitmapTakesScreenFormat});
}

void AddFills(std::vector<Scenario>& out) {
    struct Colour {
        const char* name;
        COLORREF colour;
    };
    // RGB(0,0,1) lies one step from black and RGB(250,250,250) five from white, so formats with
    // few colours have to choose an entry for them. Grey 128 sits near the middle, where rounding
    // decides.
    const Colour colours[] = {{"red", kRed},
                              {"RGB(100,150,200)", RGB(100, 150, 200)},
                              {"grey 128", RGB(128, 128, 128)},
                              {"RGB(250,250,250)", RGB(250, 250, 250)},
                              {"RGB(0,0,1)", RGB(0, 0, 1)}};
    for (Kind kind : AllKinds())
        for (const Colour& colour : colours)
            out.push_back({std::string("FillRect ") + colour.name + " clipped on " + NameOf(kind), [=] {
                               Canvas destination(MakeFilled(kind, 12, 8, kDestinationSeed));
                               HBRUSH brush = CreateSolidBrush(colour.colour);
                               // Right and bottom are exclusive: columns 2 to 10 are filled, and
                               // rows from 1 on. The bottom of 20 lies beyond the 8 rows, so
                               // filling ends at row 7.
                               const RECT rect{2, 1, 11, 20};
                               Fnv hash;
                               hash.Add(static_cast<uint32_t>(FillRect(destination.dc(), &rect, brush)));
                               DeleteObject(brush);
                               hash.AddBitmapAndDelete(destination.Release());
                               return hash.value();
                           },
                           false, TakesScreenFormat(kind)});
}

// Transparent drawing as the library draws it: the rectangle (2, 1) 9 x 5
// of a 13 x 7 image onto (1, 1) of the destination, leaving out the key.
constexpr int kTransparentX = 1, kTransparentY = 1, kTransparentWidth = 9, kTransparentHeight = 5;
constexpr int kImageX = 2, kImageY = 1;

// Through a copy of the image compatible with the destination, ending in
// SRCAND and SRCPAINT.
uint32_t TransparentThroughCopy(Kind imageKind, Kind destinationKind, bool keyTopLeft) {
    Canvas destination(MakeFilled(destinationKind, 12, 8, kDestinationSeed));
    HDC dc = destination.dc();
    Canvas image(MakeFilled(imageKind, kSourceWidth, kSourceHeight, kSourceSeed));
    // Takes the format of the bitmap selected in the destination context, so the destination's
    // canvas has to exist first.
    Canvas copy(CreateCompatibleBitmap(dc, kSourceWidth, kSourceHeight));
    Canvas mask(CreateBitmap(kSourceWidth, kSourceHeight, 1, 1, nullptr));
    // Converts the image to the destination's format before anything is compared with the key.
    BitBlt(copy.dc(), 0, 0, kSourceWidth, kSourceHeight, image.dc(), 0, 0, SRCCOPY);
    // The key is read from the converted copy, not the image, so it is a colour the copy really
    // holds. Hashing it below makes a difference in GetPixel show even where the drawn pixels
    // agree.
    const COLORREF key = keyTopLeft ? GetPixel(copy.dc(), 0, 0) : kRed;
    Fnv hash;
    hash.Add(key);
    const COLORREF oldBackground = SetBkColor(copy.dc(), key);
    // The copy's background is the key, so the mask gets 1 where the key is and 0 elsewhere. The
    // mask holds the rectangle at its own origin, which is why later calls read it from (0, 0).
    BitBlt(mask.dc(), 0, 0, kTransparentWidth, kTransparentHeight, copy.dc(), kImageX, kImageY, SRCCOPY);
    // The copy now becomes the destination of a monochrome source: 1 bits turn black and 0 bits
    // white. The SRCAND below thus blackens the key pixels and keeps the others. This must follow
    // the making of the mask, which needs the key as background.
    SetBkColor(copy.dc(), RGB(0, 0, 0));
    SetTextColor(copy.dc(), RGB(255, 255, 255));
    BitBlt(copy.dc(), kImageX, kImageY, kTransparentWidth, kTransparentHeight, mask.dc(), 0, 0, SRCAND);
    SetBkColor(copy.dc(), oldBackground);
    // The opposite colours to those used on the copy: white for key pixels, black for the rest.
    // SRCAND then keeps the destination under the key and clears it elsewhere.
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, kTransparentX, kTransparentY, kTransparentWidth, kTransparentHeight, mask.dc(), 0, 0, SRCAND);
    // One side of each OR is now zero. With destination 0x3C and image 0x55, an ordinary pixel
    // gives 0x00 | 0x55 = 0x55, and a key pixel gives 0x3C | 0x00 = 0x3C.
    BitBlt(dc, kTransparentX, kTransparentY, kTransparentWidth, kTransparentHeight, copy.dc(), kImageX, kImageY,
           SRCPAINT);
    hash.AddBitmapAndDelete(destination.Release());
    return hash.value();
}

// From the image itself through the mask alone: SRCINVERT, SRCAND, SRCINVERT.
uint32_t TransparentFromImage(Kind imageKind, Kind destinationKind, bool keyTopLeft) {
    Canvas destination(MakeFilled(destinationKind, 12, 8, kDestinationSeed));
    HDC dc = destination.dc();
    Canvas image(MakeFilled(imageKind, kSourceWidth, kSourceHeight, kSourceSeed));
    Canvas mask(CreateBitmap(kSourceWidth, kSourceHeight, 1, 1, nullptr));
    // There is no converted copy here, so key and comparison are both in the image's own format.
    const COLORREF key = keyTopLeft ? GetPixel(image.dc(), 0, 0) : kRed;
    Fnv hash;
    hash.Add(key);
    SetBkColor(image.dc(), key);
    BitBlt(mask.dc(), 0, 0, kTransparentWidth, kTransparentHeight, image.dc(), kImageX, kImageY, SRCCOPY);
    // Mixes the image into the whole rectangle, key pixels included; the last step takes it out
    // again. With destination 0x3C and image 0x55 each pixel is 0x69 for now.
    BitBlt(dc, kTransparentX, kTransparentY, kTransparentWidth, kTransparentHeight, image.dc(), kImageX, kImageY,
           SRCINVERT);
    // Key pixels, 1 in the mask, become white and keep their mixed value under SRCAND; the others
    // are cleared to 0.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, kTransparentX, kTransparentY, kTransparentWidth, kTransparentHeight, mask.dc(), 0, 0, SRCAND);
    // A key pixel gives 0x69 ^ 0x55 = 0x3C, the old destination, and any other gives 0x00 ^ 0x55 =
    // 0x55, the image. This works only because both SRCINVERT calls read the same unchanged image
    // rectangle.
    BitBlt(dc, kTransparentX, kTransparentY, kTransparentWidth, kTransparentHeight, image.dc(), kImageX, kImageY,
           SRCINVERT);
    hash.AddBitmapAndDelete(destination.Release());
    return hash.value();
}

// Nine pairings through a copy and two straight from the image, each with both keys: 22 scenarios.
// The pairs drawn straight from the image keep one format, so no conversion comes between the two
// SRCINVERT steps.
void AddTransparentDrawing(std::vector<Scenario>& out) {
    const std::pair<Kind, Kind> throughCopy[] = {{Kind::DdbScreen, Kind::DdbScreen}, {Kind::Dib8, Kind::DdbScreen},
                                                 {Kind::Dib565, Kind::DdbScreen},    {Kind::Dib24, Kind::DdbScreen},
                                                 {Kind::Dib1, Kind::DdbScreen},      {Kind::Dib4, Kind::DdbScreen},
                                                 {Kind::DdbScreen, Kind::Dib24},     {Kind::Dib32, Kind::Dib565},
                                                 {Kind::Dib8, Kind::Dib8}};
    for (bool topLeft : {false, true}) {
        const std::string key = topLeft ? "top-left pixel" : "red";
        for (const auto& [image, to] : throughCopy)
            out.push_back({"Transparent through a copy keyed " + key + " " + Arrow(image, to),
                           [=] { return TransparentThroughCopy(image, to, topLeft); }, false,
                           EitherTakesScreenFormat(image, to)});
        for (const auto& [image, to] : {std::pair{Kind::DdbScreen, Kind::DdbScreen}, std::pair{Kind::Dib24, Kind::Dib24}})
            out.push_back({"Transparent from the image keyed " + key + " " + Arrow(image, to),
                           [=] { return TransparentFromImage(image, to, topLeft); }, false,
                           EitherTakesScreenFormat(image, to)});
    }
}

}  // namespace

// Returns the scenarios without running them. The functions above only append and do not look at
// what is already there, so the order of the calls matters only for the order of the list.
std::vector<Scenario> AllScenarios() {
    std::vector<Scenario> all;
    AddBlits(all);
    AddExactTableColours(all);
    AddKeyedConversions(all);
    AddStretches(all);
    AddSourcelessStretches(all);
    AddCopyImages(all);
    AddDibTransfers(all);
    AddFills(all);
    AddTransparentDrawing(all);
    AddAlphaBlends(all);
    return all;
}

}  // namespace zova::test::differential
