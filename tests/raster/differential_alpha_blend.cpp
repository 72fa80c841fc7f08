// The differential scenarios of AlphaBlend: a 13 x 7 source of premultiplied
// 32-bit pixels (or one of the other formats) onto destinations of every
// format, with per-pixel alpha, constant alpha and both, one to one,
// stretched and clipped, and the calls the system refuses.
#include <iterator>
#include <string>
#include <vector>

#include "differential_scenarios.h"
#include "differential_surfaces.h"
#include "raster_fixtures.h"

namespace zova::test::differential {
namespace {

constexpr int kSourceWidth = 13, kSourceHeight = 7;
constexpr int kDestinationWidth = 12, kDestinationHeight = 8;
constexpr int kSourceSeed = 5, kDestinationSeed = 2;

// The alphas the source's pixels take, by position: transparent and opaque
// most often, as in pictures, and values between.
constexpr uint8_t kAlphas[] = {0, 255, 255, 0, 128, 1, 64, 200, 254, 17, 99, 255};

// Pixel (x, y) of the source: its colour scaled by its alpha, as
// premultiplied pixels are, except every fifth pixel or so, whose colour
// bytes are left as they are and so may exceed its alpha (an invalid
// premultiplied value, which callers do hand over).
uint32_t SourcePixel(int x, int y) {
    const uint32_t h = FillValue(x, y, kSourceSeed);
    const uint32_t alpha = kAlphas[(h >> 24) % std::size(kAlphas)];
    if ((x * 2 + y * 3) % 5 == 0) return (alpha << 24) | (h & 0xFFFFFF);
    uint32_t pixel = alpha << 24;
    for (int channel = 0; channel < 3; ++channel)
        pixel |= (((h >> (8 * channel)) & 0xFF) * alpha / 255) << (8 * channel);
    return pixel;
}

// The destination's alpha bytes, where it has them: varied, so that the
// blended alpha shows.
uint32_t DestinationAlpha(int x, int y) { return FillValue(x, y, kDestinationSeed + 7) >> 24; }

std::vector<uint32_t> Pixels(int width, int height, uint32_t (*pixelAt)(int, int)) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y * width + x)] = pixelAt(x, y);
    return pixels;
}

// Top-down 32-bit rows into a bitmap of 32 bits, the fourth byte included.
void Store32(HBITMAP bitmap, int width, int height, const std::vector<uint32_t>& pixels) {
    DibInfo info(width, -height, Dib32Rgb());
    HDC screen = GetDC(nullptr);
    SetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), info.get(), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
}

// The premultiplied source as a 32-bit section, or as a device bitmap of the
// (32-bit) screen.
HBITMAP MakeAlphaSource(Kind kind) {
    HBITMAP bitmap = kind == Kind::DdbScreen ? MakeFilled(kind, kSourceWidth, kSourceHeight, kSourceSeed)
                                             : MakeSection(kSourceWidth, kSourceHeight, Dib32Rgb());
    Store32(bitmap, kSourceWidth, kSourceHeight, Pixels(kSourceWidth, kSourceHeight, SourcePixel));
    return bitmap;
}

// A destination of the kind, with alpha bytes of its own at 32 bits.
HBITMAP MakeDestination(Kind kind) {
    HBITMAP bitmap = MakeFilled(kind, kDestinationWidth, kDestinationHeight, kDestinationSeed);
    if (kind == Kind::Dib32 || kind == Kind::DdbScreen)
        Store32(bitmap, kDestinationWidth, kDestinationHeight,
                Pixels(kDestinationWidth, kDestinationHeight, [](int x, int y) {
                    return (DestinationAlpha(x, y) << 24) | (FillValue(x, y, kDestinationSeed) & 0xFFFFFF);
                }));
    return bitmap;
}

struct NamedBlend {
    const char* name;
    BLENDFUNCTION blend;
};

const NamedBlend kPerPixel{"per-pixel alpha", {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}};
const NamedBlend kConstant{"constant alpha 128", {AC_SRC_OVER, 0, 128, 0}};
const NamedBlend kBoth{"per-pixel and constant alpha 100", {AC_SRC_OVER, 0, 100, AC_SRC_ALPHA}};

struct Geometry {
    const char* name;
    int x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
};

// Onto the 12 x 8 destination from the 13 x 7 source.
const Geometry kOneToOne{"one to one", 1, 1, 10, 6, 2, 1, 10, 6};
const Geometry kClippedOneToOne{"clipped right and bottom", 4, 3, 13, 7, 0, 0, 13, 7};
const Geometry kDoubled{"doubled 6x4 to 12x8", 0, 0, 12, 8, 3, 2, 6, 4};
const Geometry kStretches[] = {
    {"clipped left and top", -3, -2, 13, 7, 0, 0, 13, 7},
    {"grown 5x3 to 12x8", 0, 0, 12, 8, 4, 2, 5, 3},
    {"shrunk 13x7 to 6x4", 3, 2, 6, 4, 0, 0, 13, 7},
    {"shrunk 13x7 to one column", 5, 0, 1, 7, 0, 0, 13, 7},
    {"shrunk 13x7 to one row", 0, 3, 12, 1, 0, 0, 13, 7},
    {"grown and clipped on every side", -5, -3, 26, 14, 0, 0, 13, 7},
    {"grown 7 columns to 12 and shrunk 7 rows to 3", 0, 2, 12, 3, 1, 0, 7, 7},
};

// What the call returns, then the destination with its alpha bytes.
uint32_t BlendOnto(HBITMAP destinationBitmap, HBITMAP sourceBitmap, const Geometry& g, const BLENDFUNCTION& blend) {
    Canvas destination(destinationBitmap);
    Canvas source(sourceBitmap);
    // The contexts' colours and stretch mode play no part.
    SetTextColor(destination.dc(), RGB(20, 40, 250));
    SetBkColor(destination.dc(), RGB(200, 100, 50));
    SetStretchBltMode(destination.dc(), HALFTONE);
    Fnv hash;
    hash.Add(AlphaBlend(destination.dc(), g.x, g.y, g.width, g.height, source.dc(), g.sourceX, g.sourceY,
                        g.sourceWidth, g.sourceHeight, blend)
                 ? 1u
                 : 0u);
    hash.AddBitmapWithAlphaAndDelete(destination.Release());
    return hash.value();
}

std::string Name(const std::string& what, const NamedBlend& blend, const Geometry& g, Kind from, Kind to) {
    return "AlphaBlend " + what + (what.empty() ? "" : " ") + blend.name + " " + g.name + " " + NameOf(from) +
           " -> " + NameOf(to);
}

void AddBlends(std::vector<Scenario>& out, Kind from, Kind to, const NamedBlend& blend, const Geometry& g,
               const std::string& what = "") {
    out.push_back({Name(what, blend, g, from, to), [=] {
                       HBITMAP source = from == Kind::Dib32 || from == Kind::DdbScreen
                                            ? MakeAlphaSource(from)
                                            : MakeFilled(from, kSourceWidth, kSourceHeight, kSourceSeed);
                       return BlendOnto(MakeDestination(to), source, g, blend.blend);
                   },
                   false, TakesScreenFormat(from) || TakesScreenFormat(to)});
}

// Within one bitmap: the 32-bit destination is its own source.
uint32_t BlendWithin(const Geometry& g, const BLENDFUNCTION& blend) {
    Canvas canvas(MakeDestination(Kind::Dib32));
    Fnv hash;
    hash.Add(AlphaBlend(canvas.dc(), g.x, g.y, g.width, g.height, canvas.dc(), g.sourceX, g.sourceY, g.sourceWidth,
                        g.sourceHeight, blend)
                 ? 1u
                 : 0u);
    hash.AddBitmapWithAlphaAndDelete(canvas.Release());
    return hash.value();
}

}  // namespace

void AddAlphaBlends(std::vector<Scenario>& out) {
    // Every destination format but 16-bit device bitmaps, which no memory
    // context takes (a blend onto one would reach the context's stock bitmap).
    std::vector<Kind> destinations;
    for (Kind kind : AllKinds())
        if (kind != Kind::Ddb16) destinations.push_back(kind);
    for (Kind to : destinations)
        for (const NamedBlend& blend : {kPerPixel, kConstant, kBoth})
            for (const Geometry& g : {kOneToOne, kClippedOneToOne, kDoubled}) AddBlends(out, Kind::Dib32, to, blend, g);
    for (Kind to : {Kind::Dib32, Kind::DdbScreen, Kind::Dib24, Kind::Dib565, Kind::Dib8, Kind::Ddb1})
        for (const NamedBlend& blend : {kPerPixel, kBoth})
            for (const Geometry& g : kStretches) AddBlends(out, Kind::Dib32, to, blend, g);
    for (const Geometry& g : kStretches) AddBlends(out, Kind::Dib32, Kind::Dib32, kConstant, g);

    // Sources of every other format, which carry no alpha of their own.
    for (Kind from : AllKinds())
        if (from != Kind::Dib32)
            for (Kind to : {Kind::Dib32, Kind::Dib565, Kind::Dib8}) {
                AddBlends(out, from, to, kConstant, kOneToOne);
                AddBlends(out, from, to, kConstant, kDoubled);
            }
    // Per-pixel alpha from a device bitmap of the 32-bit screen; refused from
    // sources without alpha.
    for (const NamedBlend& blend : {kPerPixel, kBoth}) AddBlends(out, Kind::DdbScreen, Kind::Dib32, blend, kDoubled);
    for (Kind from : {Kind::Dib24, Kind::Dib565, Kind::Dib8, Kind::Ddb1})
        AddBlends(out, from, Kind::Dib32, kPerPixel, kOneToOne, "refused");

    // The BLENDFUNCTION's other fields and values.
    const NamedBlend oddities[] = {
        {"BlendOp 1", {1, 0, 255, AC_SRC_ALPHA}},
        {"BlendFlags 1", {AC_SRC_OVER, 1, 255, AC_SRC_ALPHA}},
        {"AlphaFormat 2", {AC_SRC_OVER, 0, 255, 2}},
        {"AlphaFormat 3", {AC_SRC_OVER, 0, 255, 3}},
        {"constant alpha 255", {AC_SRC_OVER, 0, 255, 0}},
        {"constant alpha 0", {AC_SRC_OVER, 0, 0, 0}},
        {"constant alpha 1", {AC_SRC_OVER, 0, 1, 0}},
        {"per-pixel and constant alpha 0", {AC_SRC_OVER, 0, 0, AC_SRC_ALPHA}},
        {"per-pixel and constant alpha 254", {AC_SRC_OVER, 0, 254, AC_SRC_ALPHA}},
    };
    for (const NamedBlend& blend : oddities) AddBlends(out, Kind::Dib32, Kind::Dib32, blend, kOneToOne);
    // Blends that leave or replace every pixel, onto colour tables, which
    // match whatever they blend anew.
    for (Kind to : {Kind::Dib8, Kind::Dib4})
        for (const NamedBlend& blend : {oddities[4], oddities[5], oddities[7]}) AddBlends(out, Kind::Dib32, to, blend, kOneToOne);

    // Rectangles the system refuses, or draws nothing for.
    const Geometry refusals[] = {
        {"mirrored destination", 11, 1, -10, 6, 2, 1, 10, 6},
        {"mirrored destination rows", 1, 7, 10, -6, 2, 1, 10, 6},
        {"mirrored source", 1, 1, 10, 6, 12, 1, -10, 6},
        {"mirrored source rows", 1, 1, 10, 6, 2, 6, 10, -6},
        {"source beyond the right edge", 1, 1, 10, 6, 4, 1, 10, 6},
        {"source beyond the bottom edge", 1, 1, 10, 6, 2, 2, 10, 6},
        {"source left of the bitmap", 1, 1, 10, 6, -1, 1, 10, 6},
        {"empty source beyond the edge", 1, 1, 10, 6, 14, 1, 0, 6},
        {"empty source", 1, 1, 10, 6, 2, 1, 0, 6},
        {"empty destination", 1, 1, 10, 0, 2, 1, 10, 6},
        {"destination off the bitmap", 12, 1, 10, 6, 2, 1, 10, 6},
    };
    for (const Geometry& g : refusals) AddBlends(out, Kind::Dib32, Kind::Dib32, kPerPixel, g);
    // The format is checked only where there is something to draw.
    AddBlends(out, Kind::Dib24, Kind::Dib32, kPerPixel, refusals[10]);

    // One bitmap as its own source: rectangles apart, and overlapping.
    const Geometry within[] = {{"rectangles apart", 6, 4, 5, 3, 0, 0, 5, 3},
                               {"rectangles apart stretched", 5, 0, 7, 8, 0, 0, 5, 3},
                               {"rectangles overlapping by a pixel", 4, 2, 5, 3, 0, 0, 5, 3}};
    for (const Geometry& g : within)
        for (const NamedBlend& blend : {kPerPixel, kConstant})
            out.push_back({std::string("AlphaBlend within one bitmap ") + blend.name + " " + g.name + " dib32",
                           [=] { return BlendWithin(g, blend.blend); }});
}

}  // namespace zova::test::differential
