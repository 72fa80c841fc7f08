// Whether an image of an animation becomes a frame, found without decoding
// it: the image head, the minimum code size and a walk over the LZW codes
// (lzw_code_walk.h) refuse exactly the images GifImageDecoder::Decode
// refuses. The load counts an animation's frames with it and composes only
// frame 0; the other frames are composed when asked for.
#pragma once

#include <memory>
#include <vector>

#include "gif/animated/gif_screen.h"
#include "gif/lzw/lzw_code_walk.h"
#include "zova_byte_cursor.h"

namespace zova::gif {

class GifImageCheck {
public:
    // Takes the image at the cursor (the byte after its separator) and says
    // whether Decode would take it; the cursor ends after the image data as
    // with Decode. False also where Decode's scratch could not grow.
    bool Accepts(ByteCursor& cursor, const GifScreen& screen) noexcept;
    // The same without the walk over the codes: for an image that is decoded
    // anyway, whose decode then gives the rest of the verdict. Moves the
    // cursor as Accepts does; false where the head or the code size refuse it.
    bool AcceptsAllButCodes(ByteCursor& cursor) noexcept;

private:
    std::vector<uint8_t> joinedData;
    std::unique_ptr<LzwCodeWalkTable> table;
};

}  // namespace zova::gif
