// The walk over a GIF file's blocks, from the byte after the global colour
// table, image by image:
//   0x21 label ...  extension      0x2C  image      0x3B  trailer      0x00  stray, skipped
// It keeps what the extensions on the way say: the latest graphic control
// extension's values, which hold until the next one, and the loop count.
#pragma once

#include <cstdint>
#include <span>

#include "zova_byte_cursor.h"

namespace zova::gif {

// The values of the latest graphic control extension.
struct GraphicControl {
    int32_t disposal = 0;      // packed field AND 0x1C
    int32_t transparent = 0;   // transparent colour flag, 0 or 1
    int32_t transparentIndex = 0;
    int32_t delay = 0;         // hundredths of a second
};

class GifBlockWalk {
public:
    // Where a walk stands between two images, to come back to later.
    struct Position {
        size_t offset = 0;
        GraphicControl control;
    };

    // The loop count's value for a walk that met no looping application extension.
    static constexpr int32_t kNoLoopCount = -1;

    // The blocks, which must outlive the walk; the walk starts at their first byte.
    void Start(std::span<const uint8_t> blocks);
    // No blocks, no graphic control, no loop count.
    void Clear();
    void Rewind() { cursor_.Rewind(); }

    // Walks through the extensions before the next image up to the byte
    // after its separator; false when no image follows. After the trailer,
    // or when no byte is left at a block boundary, the walk rewinds; after
    // the other endings (a block running past the end, an unknown block or
    // label) it stays where it stopped.
    bool WalkToImage();
    // Whether the next image, if any, brings the backup back: looks ahead
    // and leaves the walk and the graphic control as they were.
    bool NextImageRestoresBackup();

    // Where the walk is, for the parts of an image that follow its separator.
    ByteCursor& cursor() { return cursor_; }
    GraphicControl& control() { return control_; }
    const GraphicControl& control() const { return control_; }
    int32_t loopCount() const { return loopCount_; }
    Position position() const { return Position{cursor_.offset(), control_}; }
    // Back to a position of this walk; the loop count stays as the walk found it.
    void MoveTo(const Position& position) {
        cursor_.MoveTo(position.offset);
        control_ = position.control;
    }

private:
    // The sub-blocks of an application extension; those of a looping one
    // give the loop count. False when one runs past the end of the blocks.
    bool TakeApplicationSubBlocks(bool looping);

    ByteCursor cursor_;  // next byte to read; it never passes the end
    GraphicControl control_;
    int32_t loopCount_ = kNoLoopCount;
};

}  // namespace zova::gif
