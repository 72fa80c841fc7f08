// Turns pixel values of a source format into values of a destination format.
//
// Block transfers between contexts follow GDI's monochrome rules:
//   colour -> monochrome: a source pixel equal to the source context's
//     background colour (compared as pixel values of the source format)
//     becomes 1 (white), every other pixel 0;
//   monochrome -> colour: 1 becomes the destination context's background
//     colour, 0 its text colour;
//   monochrome -> monochrome: the bits are copied.
// "Monochrome" there means a monochrome device bitmap. A 1-bit DIB section
// is a surface with a colour table like any other: its pixels stand for
// their table's colours as a source, and as a destination it takes the
// entry that matches each colour; only a monochrome device bitmap on the
// other side brings the rules in (its bits become the text and background
// colours, or pixels equal to the background colour become 1). This is how
// Windows' GDI treats them, as Wine shows it.
// Transfers to and from device-independent bits (GetDIBits, SetDIBits) use
// colours only: each value maps through its colour to the destination's
// nearest pixel value.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/colour_layout.h"

namespace zova::raster {

struct TransferColours {
    bool monochromeRules = true;  // false for DIB transfers
    COLORREF sourceBackground = RGB(255, 255, 255);
    COLORREF destinationBackground = RGB(255, 255, 255);
    COLORREF destinationText = RGB(0, 0, 0);
    // The source or destination is a DIB section, which the monochrome
    // rules leave out at 1 bit per pixel.
    bool sourceIsSection = false;
    bool destinationIsSection = false;
    // Colour tables of 4 and 8 bits match colours by the centres of their
    // 5-bit cells alone (ColourLayout::PixelOfCellCentre), as AlphaBlend's
    // results are matched; smaller tables take the nearest entry.
    bool matchCellCentres = false;
};

// Colours as DIB transfers see them.
inline TransferColours ColourOnlyTransfer() {
    TransferColours colours;
    colours.monochromeRules = false;
    return colours;
}

class PixelConverter {
public:
    PixelConverter(const SurfaceFormat& source, const SurfaceFormat& destination, const TransferColours& colours);

    void Convert(const uint32_t* in, uint32_t* out, int count) const;
    // The colour a source value stands for in the destination's terms, before
    // it is turned into a destination value (what halftoning averages).
    COLORREF ColourOf(uint32_t value) const;
    bool identity() const { return mode_ == Mode::Identity; }
    // Table conversions (colour-table and monochrome sources): the
    // destination value of each source value; empty for the others.
    const std::vector<uint32_t>& lookup() const { return table_; }
    // Colour to monochrome: true, with the source value that becomes 1.
    bool MonochromeKey(uint32_t* key) const {
        *key = sourceBackgroundValue_;
        return mode_ == Mode::ToMonochrome;
    }

private:
    enum class Mode { Identity, Table, ToMonochrome, ViaColour };

    uint32_t ViaColour(uint32_t value) const;
    uint32_t DestinationValue(COLORREF colour) const;

    Mode mode_ = Mode::ViaColour;
    const SurfaceFormat& source_;
    const SurfaceFormat& destination_;
    std::vector<uint32_t> table_;        // Table: destination value per source index
    std::vector<COLORREF> tableColour_;  // Table: colour per source index
    uint32_t sourceBackgroundValue_ = 0; // ToMonochrome
    // ViaColour into a colour table: a small memo of recent nearest-colour searches.
    struct MemoEntry {
        COLORREF colour = CLR_INVALID;
        uint32_t value = 0;
    };
    mutable std::vector<MemoEntry> memo_;
    bool matchCellCentres_ = false;
};

}  // namespace zova::raster
