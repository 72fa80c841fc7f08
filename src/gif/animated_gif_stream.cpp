// Loading a GIF file into memory and walking its blocks image by image.
//
// Header and logical screen descriptor, 13 bytes (little-endian):
//   offset size field
//   0      3    signature "GIF"
//   3      3    version "87a" or "89a"
//   6      2    logical screen width  (at most kMaxScreenWidth)
//   8      2    logical screen height (at most kMaxScreenHeight)
//   10     1    packed: bit 7 global colour table, bits 0-2 its size N (2^(N+1) entries)
//   11     1    background colour index
//   12     1    pixel aspect ratio (not used)
// then the global colour table (3 bytes per entry, red, green, blue), then the
// blocks, which are kept in `data`:
//   0x21 label ...  extension      0x2C  image      0x3B  trailer      0x00  stray, skipped
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "gif/animated_gif.h"
#include "gif/composition_rules.h"
#include "gif/data_sub_blocks.h"
#include "gif/gif_size_limits.h"
#include "zova_file_handle.h"

namespace zova {
namespace {

constexpr size_t kHeaderSize = 13;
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

bool IsGifSignature(const uint8_t* header) {
    return header[0] == 'G' && header[1] == 'I' && header[2] == 'F' && header[3] == '8' &&
           (header[4] == '7' || header[4] == '9') && header[5] == 'a';
}

}  // namespace

CAnimatedGif::~CAnimatedGif() { Reset(); }

void CAnimatedGif::ReleaseFrames() noexcept {
    if (frames) {
        for (int32_t i = 0; i < framesUsed; ++i) {
            if (frames[i].frameBitmap) DeleteObject(frames[i].frameBitmap);
        }
        frames.reset();
    }
    framesUsed = 0;
    framesAllocated = 0;
}

void CAnimatedGif::Reset() noexcept {
    ReleaseFrames();
    globalColourTable.reset();
    fileBytes.reset();
    data = nullptr;
    // The scratch of the last file's images goes too: a decoder kept after
    // a refused load holds nothing.
    std::vector<uint8_t>().swap(scratch);
    std::vector<uint8_t>().swap(joinedData);
    std::vector<uint8_t>().swap(dataOrderPixels);
    std::vector<const uint8_t*>().swap(imageRows);
    stringTable.reset();
    cursor = ByteCursor();
    globalColourCount = 0;
    transparent = 0;
    delay = 0;
    loopCount = kNoLoopCount;
    noPixelColour = kNoTransparentColour;
}

int32_t CAnimatedGif::LoadFile(LPCWSTR path) noexcept {
    Reset();
    if (!path) return 0;

    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) return 0;

    DWORD sizeHigh = 0;
    const DWORD fileSize = GetFileSize(file.get(), &sizeHigh);
    // A size that does not fit the signed 32-bit byte count of `data` cannot be
    // held; no GIF within the screen limit comes near it.
    if (fileSize == INVALID_FILE_SIZE || sizeHigh != 0 || fileSize > static_cast<DWORD>(INT32_MAX)) return 0;
    if (fileSize < kHeaderSize) return 0;

    // The whole file in one read. Only the bytes that actually arrive count:
    // a file that turns out shorter than its size said (it was truncated
    // meanwhile) must not leave unread memory inside the walk.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[fileSize]);
    if (!bytes) return 0;
    const DWORD got = file.Read(bytes.get(), fileSize);
    return LoadOwnedBytes(std::move(bytes), got);
}

int32_t CAnimatedGif::LoadBytes(std::span<const uint8_t> bytes) noexcept {
    Reset();
    if (bytes.size() < kHeaderSize || bytes.size() > static_cast<size_t>(INT32_MAX)) return 0;
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[bytes.size()]);
    if (!copy) return 0;
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return LoadOwnedBytes(std::move(copy), bytes.size());
}

int32_t CAnimatedGif::LoadOwnedBytes(std::unique_ptr<uint8_t[]> bytes, size_t size) noexcept {
    if (size < kHeaderSize) return 0;
    const uint8_t* header = bytes.get();
    if (!IsGifSignature(header)) return 0;

    screenWidth = ReadLe16(std::span<const uint8_t>(header, kHeaderSize), 6);
    screenHeight = ReadLe16(std::span<const uint8_t>(header, kHeaderSize), 8);
    if (composition == Composition::kLibrary) {
        if (screenWidth > kMaxScreenWidth || screenHeight > kMaxScreenHeight) return 0;
    } else if (static_cast<uint64_t>(screenWidth) * static_cast<uint64_t>(screenHeight) > gif::kMaxPicturePixels) {
        // Named limit, StandardScreenBound: larger screens are taken up to
        // the single-image reader's bound, which keeps one canvas and one
        // snapshot within what a bitmap can hold.
        return 0;
    }
    backgroundIndex = header[11];

    size_t headBytes = kHeaderSize;
    if (header[10] & 0x80) {
        const int32_t count = 1 << ((header[10] & 7) + 1);
        const size_t tableBytes = static_cast<size_t>(3 * count);
        if (size - kHeaderSize < tableBytes) return 0;
        globalColourTable.reset(new (std::nothrow) uint8_t[tableBytes]);
        if (!globalColourTable) return 0;
        std::copy(header + kHeaderSize, header + kHeaderSize + tableBytes, globalColourTable.get());
        globalColourCount = count;
        headBytes += tableBytes;
    }

    fileBytes = std::move(bytes);
    data = fileBytes.get() + headBytes;
    cursor = ByteCursor(std::span<const uint8_t>(data, size - headBytes));

    ComposeFrames();
    return 1;
}

void CAnimatedGif::RewindWalk() noexcept { cursor.Rewind(); }

bool CAnimatedGif::TakeBlockBytes(size_t count, std::span<const uint8_t>& out) noexcept {
    return cursor.Take(count, out);
}

bool CAnimatedGif::TakeApplicationSubBlocks(bool looping) noexcept {
    return gif::ForEachSubBlock(cursor, [&](std::span<const uint8_t> content) {
        // The first loop count met holds: the walk passes the same
        // extension again on every composition pass.
        if (looping && loopCount == kNoLoopCount && content.size() >= 3 && content[0] == kLoopSubBlockId)
            loopCount = ReadLe16(content, 1);
    });
}

bool CAnimatedGif::NextImage() noexcept { return WalkToImage() && DecodeImage(); }

bool CAnimatedGif::NextImageRestoresBackup() noexcept {
    const ByteCursor walkCursor = cursor;
    const int32_t latestDisposal = disposal, latestTransparent = transparent,
                  latestTransparentIndex = transparentIndex, latestDelay = delay;
    const bool restores = WalkToImage() && gif::RestoresBackup(disposal);
    cursor = walkCursor;
    disposal = latestDisposal;
    transparent = latestTransparent;
    transparentIndex = latestTransparentIndex;
    delay = latestDelay;
    return restores;
}

bool CAnimatedGif::WalkToImage() noexcept {
    if (!data) return false;
    for (;;) {
        uint8_t introducer = 0;
        if (!cursor.ReadU8(introducer)) {
            // Nothing is left at a block boundary: the walk starts again.
            RewindWalk();
            return false;
        }
        switch (introducer) {
        case 0x00:
            continue;
        case kTrailer:
            RewindWalk();
            return false;
        case kImageSeparator:
            return true;
        case kExtensionIntroducer:
            break;
        default:
            return false;
        }

        std::span<const uint8_t> label;
        if (!TakeBlockBytes(1, label)) return false;
        std::span<const uint8_t> fixed;
        switch (label[0]) {
        case kGraphicControlLabel:
            // size, packed, delay low, delay high, transparent index, terminator
            if (!TakeBlockBytes(kGraphicControlSize, fixed)) return false;
            disposal = fixed[1] & 0x1C;
            transparent = fixed[1] & 1;
            delay = ReadLe16(fixed, 2);
            transparentIndex = fixed[4];
            break;
        case kPlainTextLabel:
            if (!TakeBlockBytes(kPlainTextFixedSize, fixed) || !gif::SkipSubBlocks(cursor)) return false;
            break;
        case kCommentLabel:
            if (!gif::SkipSubBlocks(cursor)) return false;
            break;
        case kApplicationLabel:
            if (!TakeBlockBytes(kApplicationFixedSize, fixed) || !TakeApplicationSubBlocks(IsLoopingApplication(fixed)))
                return false;
            break;
        default:
            return false;
        }
    }
}

}  // namespace zova
