#include "raster/alpha_blend.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "raster/pixel_converter.h"
#include "raster/stretch_map.h"

namespace zova::raster {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

const SurfaceFormat& BlendFormat() {
    static const SurfaceFormat format = DeviceFormat(32);
    return format;
}

// The source pixels that one destination row of the block takes, as blend
// pixels: for each destination column, the source column the mapping keeps.
class SourcePixels {
public:
    SourcePixels(const Surface& source, const AxisMap& columns) : source_(source) {
        columns_.reserve(columns.spans.size());
        for (const SourceSpan& span : columns.spans) columns_.push_back(static_cast<int32_t>(span.kept));
        const int32_t first = columns_.front();
        readFirst_ = first;
        int32_t last = first;
        bool consecutive = true;
        for (size_t i = 0; i < columns_.size(); ++i) {
            consecutive = consecutive && columns_[i] == first + static_cast<int32_t>(i);
            last = std::max(last, columns_[i]);
        }
        readCount_ = last - first + 1;
        // Twice the width: every source column twice, maybe the first once.
        const size_t phase = columns_.size() > 1 && columns_[1] == first ? 0 : 1;
        bool doubled = true;
        for (size_t i = 0; i < columns_.size() && doubled; ++i)
            doubled = columns_[i] == first + static_cast<int32_t>((i + phase) / 2);
        if (doubled) doubledFrom_ = static_cast<int>(phase);
        if (IsBlendFormat(source.format())) {
            direct_ = consecutive;
        } else {
            converter_.emplace(source.format(), BlendFormat(), ColourOnlyTransfer());
            values_.resize(static_cast<size_t>(readCount_));
            converted_.resize(static_cast<size_t>(readCount_));
        }
        if (!direct_) pixels_.resize(columns_.size());
    }

    // The pixels of source row y; valid until the next call. A row asked for
    // again (an enlarging stretch repeats rows) is not gathered again.
    const uint8_t* Row(int64_t y) {
        const uint8_t* row = source_.Row(static_cast<int>(y));
        if (direct_) return row + 4 * static_cast<size_t>(readFirst_);
        const auto* gathered = reinterpret_cast<const uint8_t*>(pixels_.data());
        if (y == gatheredRow_) return gathered;
        gatheredRow_ = y;
        if (!converter_) {
            Gather(row + 4 * static_cast<size_t>(readFirst_));
            return gathered;
        }
        source_.access().readRow(row, readFirst_, readCount_, values_.data());
        converter_->Convert(values_.data(), converted_.data(), readCount_);
        for (uint32_t& value : converted_) value |= kOpaque;
        Gather(reinterpret_cast<const uint8_t*>(converted_.data()));
        return gathered;
    }

private:
    // The kept columns of blend pixels read from readFirst_ on.
    void Gather(const uint8_t* read) {
        auto* out = reinterpret_cast<uint8_t*>(pixels_.data());
        const int count = static_cast<int>(pixels_.size());
        if (doubledFrom_ >= 0) {
            if (doubledFrom_ == 1) std::memcpy(out, read, 4);
            DoublePixels(read + 4 * static_cast<size_t>(doubledFrom_), out + 4 * static_cast<size_t>(doubledFrom_),
                         count - doubledFrom_);
            return;
        }
        for (size_t i = 0; i < pixels_.size(); ++i)
            std::memcpy(out + 4 * i, read + 4 * static_cast<size_t>(columns_[i] - readFirst_), 4);
    }

    const Surface& source_;
    std::vector<int32_t> columns_;  // source column of each destination column
    int32_t readFirst_ = 0;         // the source columns read: readFirst_ on, readCount_ of them
    int32_t readCount_ = 0;
    bool direct_ = false;           // blend pixels one after another: the row itself
    int doubledFrom_ = -1;          // 0 or 1: from there on each column twice; -1: otherwise
    std::optional<PixelConverter> converter_;  // sources of other formats
    std::vector<uint32_t> values_, converted_;
    std::vector<uint32_t> pixels_;
    int64_t gatheredRow_ = -1;
};

// The destination pixels of the block's rows, blended in place when they are
// blend pixels, else through a row of them.
class DestinationPixels {
public:
    DestinationPixels(Surface& destination, int first, int count)
        : destination_(destination), first_(first), count_(count) {
        if (IsBlendFormat(destination.format())) return;
        toBlend_.emplace(destination.format(), BlendFormat(), ColourOnlyTransfer());
        TransferColours matching = ColourOnlyTransfer();
        matching.matchCellCentres = true;
        fromBlend_.emplace(BlendFormat(), destination.format(), matching);
        values_.resize(static_cast<size_t>(count));
        pixels_.resize(static_cast<size_t>(count));
    }

    void Blend(int y, const uint8_t* source, const BlendRule& rule) {
        uint8_t* row = destination_.Row(y);
        if (!toBlend_) {
            BlendRow(source, row + 4 * static_cast<size_t>(first_), count_, rule);
            return;
        }
        const PixelAccess& access = destination_.access();
        access.readRow(row, first_, count_, values_.data());
        toBlend_->Convert(values_.data(), pixels_.data(), count_);
        BlendRow(source, reinterpret_cast<uint8_t*>(pixels_.data()), count_, rule);
        fromBlend_->Convert(pixels_.data(), values_.data(), count_);
        access.writeRow(row, first_, count_, values_.data(), RopMasks{});
    }

private:
    Surface& destination_;
    int first_;
    int count_;
    std::optional<PixelConverter> toBlend_, fromBlend_;  // destinations of other formats
    std::vector<uint32_t> values_, pixels_;
};

}  // namespace

bool IsBlendFormat(const SurfaceFormat& format) { return format == BlendFormat(); }

void AlphaBlendBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, const Surface& source,
                     int64_t sourceX, int64_t sourceY, int64_t sourceWidth, int64_t sourceHeight,
                     const BlendRule& rule) {
    // Other formats go through blend pixels and back even so, and may come
    // back as other pixels (see alpha_blend.h).
    if (rule.LeavesDestination() && IsBlendFormat(destination.format())) return;
    const AxisMap columns = MapAxis(Walk(x, width), destination.width(), Walk(sourceX, sourceWidth), source.width(),
                                    true, StretchCall::AlphaBlend);
    const AxisMap rows = MapAxis(Walk(y, height), destination.height(), Walk(sourceY, sourceHeight), source.height(),
                                 false, StretchCall::AlphaBlend);
    if (columns.spans.empty() || rows.spans.empty()) return;
    SourcePixels from(source, columns);
    DestinationPixels to(destination, columns.destinationFirst, static_cast<int>(columns.spans.size()));
    for (size_t r = 0; r < rows.spans.size(); ++r)
        to.Blend(rows.destinationFirst + static_cast<int>(r), from.Row(rows.spans[r].kept), rule);
}

}  // namespace zova::raster
