/*
 * Walks the chunks of a PNG file in order and gathers the frames of its animation, or the first
 * reason it must be shown as a still. ReadApngAnimation checks the signature and IHDR, then hands
 * each later chunk to an AnimationReader, which writes straight into the result and remembers
 * where the walk stands: before, within or past the image data, and which frame the data belongs
 * to. The first failure ends the walk. Finish then makes the checks that need the whole file, and
 * a still has its frames and pieces emptied. No pixel is decoded, and the pieces are views of the
 * caller's bytes.
 */
#include "png/apng_animation.h"

#include <limits>

#include "png/png_chunks.h"
#include "png/png_limits.h"

namespace zova::png {
namespace {

constexpr size_t kControlBytes = 8;
constexpr size_t kFrameControlBytes = 26;
constexpr size_t kSequenceBytes = 4;
// No real index can equal this: the number of frames is capped by a uint32_t count, so the last
// index is at least one below the maximum.
constexpr uint32_t kNoFrame = std::numeric_limits<uint32_t>::max();

// The walk's state between chunks.
class AnimationReader {
public:
    // The header must already be parsed into the animation, since frame rectangles are checked
    // against it.
    explicit AnimationReader(ApngAnimation& animation) : animation_(animation) {}

    // False when the chunk ends the animation as a still (animation_.stillReason says why).
    bool Take(const Chunk& chunk);
    // After the last chunk: the animation's own count and completeness.
    void Finish();
    ApngStillReason failure() const { return failure_; }

private:
    // Returns false so that a check can record its reason and stop the walk in one statement.
    // Nothing is taken after a failure, so the reason kept is that of the first broken rule.
    bool Fail(ApngStillReason reason) {
        failure_ = reason;
        return false;
    }
    bool TakeControl(const Chunk& chunk);
    bool TakeFrameControl(const Chunk& chunk);
    bool TakeFrameData(const Chunk& chunk);
    bool TakeImageData(const Chunk& chunk);
    bool AddPiece(std::span<const uint8_t> data);
    bool NextSequence(std::span<const uint8_t> data);

    ApngAnimation& animation_;
    // kAnimated stands for "no failure so far" during the walk, and is the verdict only once
    // Finish has run.
    ApngStillReason failure_ = ApngStillReason::kAnimated;
    bool sawControl_ = false;
    bool sawAnimationChunk_ = false;  // an fcTL or fdAT, with or without acTL
    bool inImageData_ = false;        // within the run of IDAT chunks
    bool afterImageData_ = false;     // past it
    uint32_t declaredFrames_ = 0;
    uint32_t nextSequence_ = 0;
    // The frame whose data the next data chunks are; kNoFrame before the
    // first fcTL.
    uint32_t currentFrame_ = kNoFrame;
};

// Needs at least four bytes in data, so callers check the length first. The count is shared by
// fcTL and fdAT and moves on only when the number matches; IDAT carries none. A file with fcTL,
// IDAT, fcTL, fdAT therefore holds the numbers 0, 1 and 2.
bool AnimationReader::NextSequence(std::span<const uint8_t> data) {
    if (ReadBe32(data, 0) != nextSequence_) return false;
    ++nextSequence_;
    return true;
}

// Needs a frame to exist already, which both callers make sure of. Pieces go only to the last
// frame, so each frame's pieces lie side by side: two IDAT pieces for frame 0 and one fdAT for
// frame 1 give the ranges (0, 2) and (2, 1) as first piece and count. The limit is on the pieces
// of all frames together.
bool AnimationReader::AddPiece(std::span<const uint8_t> data) {
    if (animation_.dataPieces.size() >= kMaxApngDataChunks) return Fail(ApngStillReason::kTooManyFrames);
    animation_.dataPieces.push_back(data);
    ++animation_.frames.back().pieceCount;
    return true;
}

bool AnimationReader::TakeControl(const Chunk& chunk) {
    if (sawControl_) return Fail(ApngStillReason::kDuplicateControl);
    // An fcTL or fdAT that came earlier was passed over without reading its sequence number, so
    // the count could not be picked up from here.
    if (sawAnimationChunk_) return Fail(ApngStillReason::kSequenceOutOfOrder);
    if (chunk.data.size() != kControlBytes) return Fail(ApngStillReason::kBadFrameControl);
    sawControl_ = true;
    declaredFrames_ = ReadBe32(chunk.data, 0);
    animation_.playCount = ReadBe32(chunk.data, 4);
    if (declaredFrames_ == 0) return Fail(ApngStillReason::kNoFrames);
    if (declaredFrames_ > kMaxApngFrames) return Fail(ApngStillReason::kTooManyFrames);
    return true;
}

bool AnimationReader::TakeFrameControl(const Chunk& chunk) {
    sawAnimationChunk_ = true;
    if (!sawControl_) return true;  // decided when an acTL follows, or never
    if (chunk.data.size() != kFrameControlBytes) return Fail(ApngStillReason::kBadFrameControl);
    if (!NextSequence(chunk.data)) return Fail(ApngStillReason::kSequenceOutOfOrder);
    // Data is taken only for the newest frame, so one left empty when the next begins can never be
    // filled. The last frame has no successor and is checked in Finish.
    if (currentFrame_ != kNoFrame && animation_.frames.back().pieceCount == 0)
        return Fail(ApngStillReason::kFrameWithoutData);
    // Stops at the first surplus frame: with num_frames 2, the third fcTL fails here. Too few
    // frames can be known only at the end, in Finish.
    if (animation_.frames.size() >= declaredFrames_) return Fail(ApngStillReason::kFrameCountMismatch);
    const std::span<const uint8_t> d = chunk.data;
    ApngFrameControl control;
    control.width = ReadBe32(d, 4);
    control.height = ReadBe32(d, 8);
    control.x = ReadBe32(d, 12);
    control.y = ReadBe32(d, 16);
    control.delayNumerator = ReadBe16(d, 20);
    control.delayDenominator = ReadBe16(d, 22);
    control.disposeOp = d[24];
    control.blendOp = d[25];
    if (control.width == 0 || control.height == 0 || control.disposeOp > kDisposePrevious ||
        control.blendOp > kBlendOver)
        return Fail(ApngStillReason::kBadFrameControl);
    const ImageHeader& canvas = animation_.header;
    // The sums are made in 64 bits because they can wrap in 32: x 4294967295 with width 2 would
    // come to 1 and seem to fit.
    if (uint64_t{control.x} + control.width > canvas.width || uint64_t{control.y} + control.height > canvas.height)
        return Fail(ApngStillReason::kFrameOutsideCanvas);
    const bool defaultImage = !afterImageData_;
    if (defaultImage) {
        if (!animation_.frames.empty()) return Fail(ApngStillReason::kFrameWithoutData);
        if (control.width != canvas.width || control.height != canvas.height || control.x != 0 || control.y != 0)
            return Fail(ApngStillReason::kDefaultFrameDiffers);
        // From here on TakeImageData keeps the IDAT data as this frame's pieces, and TakeFrameData
        // refuses fdAT for frame 0.
        animation_.defaultImageIsFirstFrame = true;
    }
    ApngFrame frame;
    frame.control = control;
    // The frame's data has yet to come, so its first piece will be the next one appended.
    frame.firstPiece = animation_.dataPieces.size();
    animation_.frames.push_back(frame);
    currentFrame_ = static_cast<uint32_t>(animation_.frames.size() - 1);
    return true;
}

bool AnimationReader::TakeFrameData(const Chunk& chunk) {
    sawAnimationChunk_ = true;
    if (!sawControl_) return true;
    if (chunk.data.size() < kSequenceBytes) return Fail(ApngStillReason::kBadFrameControl);
    if (!NextSequence(chunk.data)) return Fail(ApngStillReason::kSequenceOutOfOrder);
    // Only a frame after the image data takes fdAT: the default image's frame
    // has its IDAT.
    if (!afterImageData_ || currentFrame_ == kNoFrame || (animation_.defaultImageIsFirstFrame && currentFrame_ == 0))
        return Fail(ApngStillReason::kDataOutOfPlace);
    // The sequence number is cut off, so that the piece holds image data alone, as an IDAT piece
    // does.
    return AddPiece(chunk.data.subspan(kSequenceBytes));
}

bool AnimationReader::TakeImageData(const Chunk& chunk) {
    // The IDAT chunks must form one unbroken run; another whole chunk between two of them has
    // already set this flag.
    if (afterImageData_) return Fail(ApngStillReason::kDataOutOfPlace);
    inImageData_ = true;
    if (animation_.defaultImageIsFirstFrame) return AddPiece(chunk.data);
    // Image data outside the animation is accepted, but no piece of it is kept.
    return true;
}

bool AnimationReader::Take(const Chunk& chunk) {
    const bool animationChunk = chunk.type == kACTL || chunk.type == kFCTL || chunk.type == kFDAT;
    if (!chunk.whole) {
        if (animationChunk) return Fail(ApngStillReason::kCutChunk);
        // The image data cut short still decodes its rows (the still rules);
        // a cut chunk of another kind ends nothing the frames need.
        if (chunk.type == kIDAT) return TakeImageData(chunk);
        return true;
    }
    // Damage in a chunk that is neither critical nor part of the animation does not end the walk;
    // tRNS has its own CRC test below.
    if ((animationChunk || IsCritical(chunk.type)) && !chunk.CrcMatches()) return Fail(ApngStillReason::kDamagedChunk);
    // This must come before the switch: an fcTL right after the last IDAT has to see the image
    // data as past, or it would be taken for the default image's frame.
    if (chunk.type != kIDAT && inImageData_) {
        inImageData_ = false;
        afterImageData_ = true;
    }
    // Without an acTL before it, the image data is a plain PNG file's: what
    // follows (an acTL after it among them) makes no animation, and is not read.
    if (chunk.type == kIDAT && !sawControl_) return Fail(ApngStillReason::kNoAnimationControl);
    switch (chunk.type) {
    case kACTL: return TakeControl(chunk);
    case kFCTL: return TakeFrameControl(chunk);
    case kFDAT: return TakeFrameData(chunk);
    case kIDAT: return TakeImageData(chunk);
    case kPLTE:
        if (!inImageData_ && !afterImageData_ && animation_.palette.empty()) animation_.palette = chunk.data;
        return true;
    case kTRNS:
        // The PNG library takes the first tRNS whose CRC holds, before the image data.
        if (!inImageData_ && !afterImageData_ && animation_.transparency.empty() && chunk.CrcMatches())
            animation_.transparency = chunk.data;
        return true;
    default: return true;
    }
}

// Keeps a reason found during the walk, and otherwise looks for what is still lacking at the end
// of the file.
void AnimationReader::Finish() {
    if (failure_ != ApngStillReason::kAnimated) return;
    if (!sawControl_) {
        failure_ = ApngStillReason::kNoAnimationControl;
        return;
    }
    if (animation_.frames.size() != declaredFrames_) {
        failure_ = ApngStillReason::kFrameCountMismatch;
        return;
    }
    // There is a last frame to look at: the count matches declaredFrames_, and TakeControl refused
    // 0.
    if (animation_.frames.back().pieceCount == 0) failure_ = ApngStillReason::kFrameWithoutData;
}

}  // namespace

const char* StillReasonName(ApngStillReason reason) {
    switch (reason) {
    case ApngStillReason::kAnimated: return "animated";
    case ApngStillReason::kNotPng: return "not a PNG file";
    case ApngStillReason::kNoAnimationControl: return "no acTL before the image data";
    case ApngStillReason::kDuplicateControl: return "a second acTL";
    case ApngStillReason::kNoFrames: return "num_frames 0";
    case ApngStillReason::kTooManyFrames: return "more frames or data chunks than kept";
    case ApngStillReason::kFrameCountMismatch: return "num_frames other than the frames found";
    case ApngStillReason::kSequenceOutOfOrder: return "a sequence number out of order";
    case ApngStillReason::kBadFrameControl: return "an fcTL or fdAT of a wrong length or value";
    case ApngStillReason::kFrameOutsideCanvas: return "a frame outside the canvas";
    case ApngStillReason::kDefaultFrameDiffers: return "the default image's fcTL is not the whole canvas";
    case ApngStillReason::kFrameWithoutData: return "a frame without data";
    case ApngStillReason::kDataOutOfPlace: return "image data out of place";
    case ApngStillReason::kDamagedChunk: return "a CRC error in a chunk the animation needs";
    case ApngStillReason::kCutChunk: return "the file ends inside an animation chunk";
    }
    return "?";
}

ApngAnimation ReadApngAnimation(std::span<const uint8_t> bytes) {
    ApngAnimation animation;
    // Returns here leave stillReason at its initial kNotPng.
    if (!IsPngSignature(bytes)) return animation;
    ChunkWalker walker(bytes);
    Chunk chunk;
    if (!walker.Next(chunk) || chunk.type != kIHDR || !chunk.CrcMatches() ||
        !ParseImageHeader(chunk.data, animation.header))
        return animation;
    AnimationReader reader(animation);
    bool going = true;
    while (going && walker.Next(chunk)) {
        going = reader.Take(chunk);
        // IEND goes through Take first, so its CRC is checked too; bytes after it are not read.
        if (chunk.type == kIEND) break;
    }
    reader.Finish();
    animation.stillReason = reader.failure();
    // Frames gathered before the failure are dropped, so that no caller sees half an animation.
    // The header stays, as do the play count, palette and transparency as far as they were read.
    if (!animation.animated()) {
        animation.frames.clear();
        animation.frames.shrink_to_fit();
        animation.dataPieces.clear();
        animation.dataPieces.shrink_to_fit();
        animation.defaultImageIsFirstFrame = false;
    }
    return animation;
}

}  // namespace zova::png
