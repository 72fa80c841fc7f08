#include "raster/pixel_converter.h"

#include <algorithm>

namespace zova::raster {
namespace {

// Enough entries that the colours of a typical picture rarely collide.
constexpr size_t kMemoSize = 4096;

// The product wraps at 32 bits and its top 12 bits are kept, which spreads neighbouring colours:
// colour 1 goes to slot 2531, colour 2 to slot 966.
size_t MemoSlot(COLORREF colour) { return ((colour * 2654435761u) >> 20) % kMemoSize; }

}  // namespace

PixelConverter::PixelConverter(const SurfaceFormat& source, const SurfaceFormat& destination,
                               const TransferColours& colours)
    : source_(source), destination_(destination), matchCellCentres_(colours.matchCellCentres) {
    const bool sourceMonochrome = colours.monochromeRules && source.IsMonochrome() && !colours.sourceIsSection;
    const bool destinationMonochrome =
        colours.monochromeRules && destination.IsMonochrome() && !colours.destinationIsSection;
    if (sourceMonochrome && destinationMonochrome) {
        mode_ = Mode::Identity;
    } else if (destinationMonochrome) {
        // Also from a 1-bit section, whose colour table may match the
        // background colour in either entry (or in none).
        mode_ = Mode::ToMonochrome;
        sourceBackgroundValue_ = source.layout.PixelOf(colours.sourceBackground & 0xFFFFFF);
    } else if (sourceMonochrome) {
        mode_ = Mode::Table;
        tableColour_ = {colours.destinationText, colours.destinationBackground};
    } else if (source.layout == destination.layout) {
        // Same meaning of values (also 24 <-> 32 bits with the same masks).
        mode_ = Mode::Identity;
    } else if (source.layout.indexed) {
        mode_ = Mode::Table;
        // The colour of every value: the table's entries, black beyond them.
        const size_t entries = size_t{1} << source.bitsPerPixel;
        tableColour_.assign(source.layout.palette.begin(),
                            source.layout.palette.begin() +
                                static_cast<std::ptrdiff_t>(std::min(entries, source.layout.palette.size())));
        tableColour_.resize(entries, RGB(0, 0, 0));
    } else {
        mode_ = Mode::ViaColour;
        if (destination.layout.indexed) memo_.resize(kMemoSize);
    }
    if (mode_ == Mode::Table) {
        table_.resize(tableColour_.size());
        destination.layout.PixelsOf(tableColour_.data(), tableColour_.size(), table_.data());
    }
}

uint32_t PixelConverter::ViaColour(uint32_t value) const {
    const COLORREF colour = source_.layout.ColourOf(value);
    if (memo_.empty()) return DestinationValue(colour);
    MemoEntry& entry = memo_[MemoSlot(colour)];
    // A colour that lands on an occupied slot replaces its entry. Unused entries hold CLR_INVALID,
    // which no 24-bit colour equals.
    if (entry.colour != colour) {
        entry.colour = colour;
        entry.value = DestinationValue(colour);
    }
    return entry.value;
}

uint32_t PixelConverter::DestinationValue(COLORREF colour) const {
    // 8-bit colour tables match by cells of 5 bits a channel, smaller ones
    // by the colour itself (see ColourLayout::PixelOfConverted); blends' at 4
    // bits too, without an exact entry first.
    if (matchCellCentres_ && destination_.bitsPerPixel >= 4) return destination_.layout.PixelOfCellCentre(colour);
    return destination_.bitsPerPixel == 8 ? destination_.layout.PixelOfConverted(colour)
                                          : destination_.layout.PixelOf(colour);
}

// in and out may be the same array, since each element depends only on the one at its own index.
void PixelConverter::Convert(const uint32_t* in, uint32_t* out, int count) const {
    switch (mode_) {
    case Mode::Identity:
        if (in != out)
            for (int i = 0; i < count; ++i) out[i] = in[i];
        return;
    case Mode::Table:
        for (int i = 0; i < count; ++i) out[i] = in[i] < table_.size() ? table_[in[i]] : table_[0];
        return;
    case Mode::ToMonochrome:
        for (int i = 0; i < count; ++i) out[i] = in[i] == sourceBackgroundValue_ ? 1u : 0u;
        return;
    case Mode::ViaColour:
        for (int i = 0; i < count; ++i) out[i] = ViaColour(in[i]);
        return;
    }
}

COLORREF PixelConverter::ColourOf(uint32_t value) const {
    switch (mode_) {
    // The top byte is cleared because the text and background colours are stored as the caller
    // gave them.
    case Mode::Table: return value < tableColour_.size() ? tableColour_[value] & 0xFFFFFF : tableColour_[0] & 0xFFFFFF;
    case Mode::ToMonochrome: return value == sourceBackgroundValue_ ? RGB(255, 255, 255) : RGB(0, 0, 0);
    case Mode::Identity:
        // Between two monochrome formats the bits are copied as they are, so the destination's
        // layout says what colour a bit will be.
        if (source_.IsMonochrome() && destination_.IsMonochrome()) return destination_.layout.ColourOf(value);
        return source_.layout.ColourOf(value);
    case Mode::ViaColour: return source_.layout.ColourOf(value);
    }
    return 0;
}

}  // namespace zova::raster
