#include "gif/animated/gif_block_walk.h"

#include <cstring>

#include "gif/animated/composition_rules.h"
#include "gif/animated/data_sub_blocks.h"

namespace zova::gif {
namespace {

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr uint8_t kPlainTextLabel = 0x01;
constexpr uint8_t kCommentLabel = 0xFE;
constexpr uint8_t kApplicationLabel = 0xFF;
// Bytes after the label: graphic control = size, packed, delay (2), index, terminator.
constexpr size_t kGraphicControlSize = 6;
// Block size byte and the 12 bytes of the text grid description.
constexpr size_t kPlainTextFixedSize = 13;
// Block size byte, 8-byte identifier, 3-byte authentication code.
constexpr size_t kApplicationFixedSize = 12;
// Identifier and authentication code of the two extensions that carry a
// loop count, and the id of the sub-block that holds it (then 16 bits, LE).
constexpr char kNetscapeLooping[] = "NETSCAPE2.0";
constexpr char kAnimExtsLooping[] = "ANIMEXTS1.0";
constexpr size_t kApplicationNameSize = 11;
constexpr uint8_t kLoopSubBlockId = 1;

bool IsLoopingApplication(std::span<const uint8_t> fixed) {
    const auto* name = reinterpret_cast<const char*>(fixed.data() + 1);
    return std::memcmp(name, kNetscapeLooping, kApplicationNameSize) == 0 ||
           std::memcmp(name, kAnimExtsLooping, kApplicationNameSize) == 0;
}

}  // namespace

void GifBlockWalk::Start(std::span<const uint8_t> blocks) {
    cursor_ = ByteCursor(blocks);
}

void GifBlockWalk::Clear() { *this = GifBlockWalk(); }

bool GifBlockWalk::TakeApplicationSubBlocks(bool looping) {
    return ForEachSubBlock(cursor_, [&](std::span<const uint8_t> content) {
        // The first loop count met holds: the walk passes the same
        // extension again on every composition pass.
        if (looping && loopCount_ == kNoLoopCount && content.size() >= 3 && content[0] == kLoopSubBlockId)
            loopCount_ = ReadLe16(content, 1);
    });
}

bool GifBlockWalk::NextImageRestoresBackup() {
    const ByteCursor walkCursor = cursor_;
    const GraphicControl latest = control_;
    const bool restores = WalkToImage() && RestoresBackup(control_.disposal);
    cursor_ = walkCursor;
    control_ = latest;
    return restores;
}

bool GifBlockWalk::WalkToImage() {
    // A walk never started has no bytes: its first read ends it.
    for (;;) {
        uint8_t introducer = 0;
        if (!cursor_.ReadU8(introducer)) {
            // Nothing is left at a block boundary: the walk starts again.
            Rewind();
            return false;
        }
        switch (introducer) {
        case 0x00:
            continue;
        case kTrailer:
            Rewind();
            return false;
        case kImageSeparator:
            return true;
        case kExtensionIntroducer:
            break;
        default:
            return false;
        }

        uint8_t label = 0;
        if (!cursor_.ReadU8(label)) return false;
        std::span<const uint8_t> fixed;
        switch (label) {
        case kGraphicControlLabel:
            // size, packed, delay low, delay high, transparent index, terminator
            if (!cursor_.Take(kGraphicControlSize, fixed)) return false;
            control_.disposal = fixed[1] & 0x1C;
            control_.transparent = fixed[1] & 1;
            control_.delay = ReadLe16(fixed, 2);
            control_.transparentIndex = fixed[4];
            break;
        case kPlainTextLabel:
            if (!cursor_.Take(kPlainTextFixedSize, fixed) || !SkipSubBlocks(cursor_)) return false;
            break;
        case kCommentLabel:
            if (!SkipSubBlocks(cursor_)) return false;
            break;
        case kApplicationLabel:
            if (!cursor_.Take(kApplicationFixedSize, fixed) || !TakeApplicationSubBlocks(IsLoopingApplication(fixed)))
                return false;
            break;
        default:
            return false;
        }
    }
}

}  // namespace zova::gif
