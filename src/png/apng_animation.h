// The animation of an animated PNG file (APNG), read from its chunks without
// decoding a pixel: the frames' places, timing and composition operations,
// and where their image data lies in the file's bytes, so that any frame can
// be decoded when it is wanted (apng_frame_png.h).
//
//   acTL, 8 bytes, before the first IDAT:
//     0  4  num_frames, 1 or more: the fcTL chunks the file holds
//     4  4  num_plays, 0 for "forever"
//   fcTL, 26 bytes, one before each frame's data:
//     0  4  sequence_number
//     4  4  width, 8 4 height      the frame's rectangle, at least 1 x 1,
//     12 4  x_offset, 16 4 y_offset    within the IHDR canvas
//     20 2  delay_num, 22 2 delay_den  seconds as a fraction; den 0 means 100
//     24 1  dispose_op: 0 none, 1 background, 2 previous
//     25 1  blend_op: 0 source, 1 over
//   fdAT, 4 bytes and more, after IDAT:
//     0  4  sequence_number
//     4  n  frame data, as IDAT data
// The fcTL and fdAT chunks share one sequence, from 0 without gap. An fcTL
// before IDAT makes the default image (the IDAT data) the first frame; its
// rectangle must then be the whole canvas.
//
// Named decision, InvalidAnimationIsStill: an animation that breaks any of
// these rules (an acTL twice, num_frames other than the fcTL
// chunks found, a sequence number out of order, a frame outside the canvas or
// without data, a default-image frame of another size or place than IHDR, an
// unknown dispose or blend operation), or whose control chunks are damaged (a
// CRC error in acTL, fcTL or fdAT, or the file cut inside one of them) is shown
// as its default image alone, a still, as the APNG format asks of
// decoders and as browsers show such files. The reason is kept for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "png/png_image_header.h"

namespace zova::png {

enum class ApngStillReason {
    kAnimated,             // not a still: the animation holds
    kNotPng,               // no signature or IHDR: not a PNG file at all
    kNoAnimationControl,   // no acTL before the image data (none, or one after it): a plain PNG file
    kDuplicateControl,     // a second acTL
    kNoFrames,             // num_frames 0
    kTooManyFrames,        // more frames or data chunks than the layer keeps
    kFrameCountMismatch,   // num_frames other than the fcTL chunks found
    kSequenceOutOfOrder,   // a sequence number out of order, or an fcTL or fdAT before acTL
    kBadFrameControl,      // an fcTL of another length, a size of 0, an unknown operation
    kFrameOutsideCanvas,   // a frame rectangle not within the canvas
    kDefaultFrameDiffers,  // the default image's fcTL not the whole canvas
    kFrameWithoutData,     // an fcTL followed by no data of its frame
    kDataOutOfPlace,       // fdAT before IDAT or with no frame, IDAT apart from the default image
    kDamagedChunk,         // a CRC error in acTL, fcTL, fdAT or a critical chunk
    kCutChunk,             // the file ends inside acTL, fcTL or fdAT
};

// A readable name of the reason, for messages.
const char* StillReasonName(ApngStillReason reason);

enum DisposeOp : uint8_t { kDisposeNone = 0, kDisposeBackground = 1, kDisposePrevious = 2 };
enum BlendOp : uint8_t { kBlendSource = 0, kBlendOver = 1 };

struct ApngFrameControl {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t x = 0;
    uint32_t y = 0;
    uint16_t delayNumerator = 0;
    uint16_t delayDenominator = 0;
    uint8_t disposeOp = kDisposeNone;
    uint8_t blendOp = kBlendSource;
};

struct ApngFrame {
    ApngFrameControl control;
    // The frame's pieces of image data in ApngAnimation::dataPieces.
    size_t firstPiece = 0;
    size_t pieceCount = 0;
};

struct ApngAnimation {
    // kAnimated when the frames below hold; otherwise the file is a still
    // (its default image), and `frames` is empty.
    ApngStillReason stillReason = ApngStillReason::kNotPng;
    // The canvas: the IHDR of the file, which every frame shares but its size.
    ImageHeader header;
    // num_plays: 0 plays forever.
    uint32_t playCount = 0;
    // The default image is the first frame (its fcTL came before IDAT);
    // otherwise frames show only the fdAT data, and the default image is for
    // decoders that know no animation.
    bool defaultImageIsFirstFrame = false;
    std::vector<ApngFrame> frames;
    // Views of the file's bytes: the frames' image data (IDAT data, or fdAT
    // data less its sequence number), in order.
    std::vector<std::span<const uint8_t>> dataPieces;
    // The data of the chunks every frame's decode takes from the file, as the
    // PNG library would read them: the PLTE before the image data, and the
    // first tRNS after it with a right CRC. Empty where the file has none.
    std::span<const uint8_t> palette;
    std::span<const uint8_t> transparency;

    bool animated() const { return stillReason == ApngStillReason::kAnimated; }
    std::span<const std::span<const uint8_t>> FrameData(size_t index) const {
        const ApngFrame& frame = frames[index];
        return std::span<const std::span<const uint8_t>>(dataPieces).subspan(frame.firstPiece, frame.pieceCount);
    }
};

// The animation the bytes hold, or why they are a still. Reads the chunks up
// to IEND or the end of the bytes (a file with no acTL before its image data
// only up to that data, so that a plain PNG file costs next to nothing);
// decodes nothing. The views in the result
// are of `bytes`, which must outlive it.
ApngAnimation ReadApngAnimation(std::span<const uint8_t> bytes);

}  // namespace zova::png
