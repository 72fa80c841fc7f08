#include "png/png_still_decoder.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "picture/premultiply.h"
#include "png/png_chunks.h"
#include "png/png_limits.h"

namespace zova::png {
namespace {

// An IEND chunk: no data, and the CRC of its type.
constexpr uint8_t kEndChunk[kChunkFrameBytes] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

void PutBe32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

// The pieces the library reads, in order, and the memory it holds.
struct ReadState {
    std::span<const uint8_t> pieces[5];
    size_t pieceCount = 0;
    size_t piece = 0;
    size_t offset = 0;
    size_t liveBytes = 0;
    // An allocation refused: over kMaxPngCodecBytes, or by the system.
    bool memoryRefused = false;
    // The header was read and the rows are being decoded.
    bool readingRows = false;
    // Rows the current pass has finished, and the pass.
    volatile uint32_t rowsDone = 0;
    volatile int pass = 0;
    // What the row target answered when the decode began.
    DWORD targetFailure = ERROR_SUCCESS;
    // An indexed image that is not interlaced comes from the library as
    // indices, a byte each, and each row is looked up in the palette's pixels
    // (in the form asked for) straight into its target row: one pass, where
    // the library's expansion makes three and premultiplying a fourth.
    std::unique_ptr<uint8_t[]> indexRow;
    uint32_t palettePixels[256] = {};
};

// The palette's entries as 4-byte pixels (blue, green, red, alpha in memory)
// in `form`, with the alpha of the tRNS chunk the library took. Entries past
// the palette's end are opaque black (PastPaletteIsOpaqueBlack), as the
// library's own expansion gives them.
void LookUpPalette(png_structp png, png_infop info, StillForm form, uint32_t* pixels) {
    png_colorp palette = nullptr;
    int entries = 0;
    png_get_PLTE(png, info, &palette, &entries);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    for (int i = 0; i < 256; ++i) {
        uint32_t blue = 0, green = 0, red = 0, alpha = 255;
        if (i < entries) {
            blue = palette[i].blue, green = palette[i].green, red = palette[i].red;
            if (i < alphaCount) alpha = alphas[i];
        }
        if (form == StillForm::kPremultiplied)
            blue = PremultipliedChannel(blue, alpha), green = PremultipliedChannel(green, alpha),
            red = PremultipliedChannel(red, alpha);
        const uint8_t bytes[4] = {static_cast<uint8_t>(blue), static_cast<uint8_t>(green), static_cast<uint8_t>(red),
                                  static_cast<uint8_t>(alpha)};
        std::memcpy(&pixels[i], bytes, 4);
    }
}

void ExpandIndices(const uint8_t* indices, uint32_t width, const uint32_t* pixels, uint8_t* row) {
    for (uint32_t x = 0; x < width; ++x) std::memcpy(row + static_cast<size_t>(x) * 4, &pixels[indices[x]], 4);
}

// Each block carries its size before it, so that its release is counted.
constexpr size_t kBlockHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t) : sizeof(size_t);

png_voidp Allocate(png_structp png, png_alloc_size_t size) {
    auto* state = static_cast<ReadState*>(png_get_mem_ptr(png));
    if (size > kMaxPngCodecBytes - state->liveBytes) {
        state->memoryRefused = true;
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(std::malloc(kBlockHeader + size));
    if (!block) {
        state->memoryRefused = true;
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    state->liveBytes += size;
    return block + kBlockHeader;
}

void Release(png_structp png, png_voidp pointer) {
    if (!pointer) return;
    auto* state = static_cast<ReadState*>(png_get_mem_ptr(png));
    uint8_t* block = static_cast<uint8_t*>(pointer) - kBlockHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    state->liveBytes -= size;
    std::free(block);
}

// The library's errors end its call through the jump its caller set; its
// warnings (a dropped ancillary chunk, a benign oddity) change nothing here.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, size_t count) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    while (count > 0) {
        if (state->piece >= state->pieceCount) png_error(png, "read past the end");
        const std::span<const uint8_t> piece = state->pieces[state->piece];
        const size_t take = std::min(count, piece.size() - state->offset);
        std::memcpy(out, piece.data() + state->offset, take);
        out += take;
        count -= take;
        state->offset += take;
        if (state->offset == piece.size()) {
            ++state->piece;
            state->offset = 0;
        }
    }
}

// One run of the library over the input into the target's rows; false when
// it reported an error. Only plain values live in this frame across the jump:
// what must survive it is in `state`.
__attribute__((noinline)) bool RunLibrary(png_structp png, png_infop info, ReadState* state, StillForm form,
                                          StillRowTarget* target, uint32_t width, uint32_t height, bool* hasAlpha) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, state, ReadBytes);
    // The critical chunks' CRCs were checked whole before the run
    // (ReadStillLayout); ancillary ones with a wrong CRC are dropped.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_DEFAULT);
    // What the library calls benign (an out-of-place or invalid ancillary
    // chunk, an Adler-32 mismatch after the last row, data past the image)
    // drops what it concerns and warns, rather than ending the decode.
    png_set_benign_errors(png, 1);
    png_set_user_limits(png, kMaxChunkLength, kMaxChunkLength);
    png_set_chunk_malloc_max(png, kMaxAncillaryChunkBytes);
    // A zlib header that declares a smaller window than its data uses still
    // decodes, as browsers take it.
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
    // IgnoreStreamChecksum (png_still_decoder.h).
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    // The pixels need no ancillary chunk but tRNS: the others (text, colour
    // profiles, gamma) are skipped unread rather than decompressed.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);

    png_uint_32 fileWidth = 0, fileHeight = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &fileWidth, &fileHeight, &depth, &colourType, &interlace, nullptr, nullptr);
    if (fileWidth != width || fileHeight != height) png_error(png, "another size than IHDR");
    *hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool indexRows = colourType == PNG_COLOR_TYPE_PALETTE && interlace == PNG_INTERLACE_NONE;
    if (indexRows) {
        if (depth < 8) png_set_packing(png);
        LookUpPalette(png, info, form, state->palettePixels);
    } else {
        png_set_expand(png);
        if (depth == 16) png_set_scale_16(png);
        if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * (indexRows ? 1 : 4))
        png_error(png, "not the row size planned");
    if (indexRows) {
        state->indexRow.reset(new (std::nothrow) uint8_t[width]);
        if (!state->indexRow) {
            state->memoryRefused = true;
            png_error(png, "out of memory");
        }
    }
    const bool premultiply = form == StillForm::kPremultiplied && *hasAlpha && !indexRows;
    state->targetFailure = target->Begin(*hasAlpha, passes > 1);
    if (state->targetFailure != ERROR_SUCCESS) png_error(png, "no target for the rows");

    // Rows of a later pass fill in what earlier passes left: every row starts
    // transparent, so what no pass reached stays so.
    if (passes > 1)
        for (uint32_t y = 0; y < height; ++y) std::memset(target->Row(y), 0, static_cast<size_t>(width) * 4);
    state->readingRows = true;
    for (int pass = 0; pass < passes; ++pass) {
        state->pass = pass;
        state->rowsDone = 0;
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* row = target->Row(y);
            if (indexRows) {
                png_read_row(png, state->indexRow.get(), nullptr);
                ExpandIndices(state->indexRow.get(), width, state->palettePixels, row);
            } else {
                png_read_row(png, row, nullptr);
                if (premultiply && passes == 1) PremultiplyPixels(row, width);
            }
            state->rowsDone = y + 1;
            if (passes == 1) target->RowsFinished(y, y + 1);
        }
    }
    if (passes > 1) {
        if (premultiply)
            for (uint32_t y = 0; y < height; ++y) PremultiplyPixels(target->Row(y), width);
        target->RowsFinished(0, height);
    }
    return true;
}

// The caller's rows, `stride` bytes apart from the start of its span.
class SpanRows final : public StillRowTarget {
public:
    SpanRows(uint8_t* rows, size_t stride) : rows_(rows), stride_(stride) {}
    DWORD Begin(bool, bool) override { return ERROR_SUCCESS; }
    uint8_t* Row(uint32_t y) override { return rows_ + stride_ * y; }
    void RowsFinished(uint32_t, uint32_t) override {}

private:
    uint8_t* const rows_;
    const size_t stride_;
};

}  // namespace

DWORD ReadStillLayout(std::span<const uint8_t> bytes, StillLayout& layout) {
    if (!IsPngSignature(bytes)) return ERROR_INVALID_DATA;
    if (bytes.size() > kMaxPngFileBytes) return ERROR_NOT_ENOUGH_MEMORY;
    ChunkWalker walker(bytes);
    Chunk chunk;
    StillLayout planned;
    if (!walker.Next(chunk) || chunk.type != kIHDR || !chunk.CrcMatches() ||
        !ParseImageHeader(chunk.data, planned.header))
        return ERROR_INVALID_DATA;
    if (static_cast<uint64_t>(planned.header.width) * planned.header.height > kMaxPngPixels)
        return ERROR_NOT_ENOUGH_MEMORY;
    StillInput& input = planned.input;
    size_t wholeEnd = static_cast<size_t>(chunk.data.data() - bytes.data()) + chunk.data.size() + 4;
    bool ended = false;
    while (!ended && walker.Next(chunk)) {
        if (!chunk.whole) {
            // Cut by the end of the bytes: handed on shortened to what there is.
            input.cut = true;
            input.cutData = chunk.data;
            PutBe32(input.cutHeader, static_cast<uint32_t>(chunk.data.size()));
            PutBe32(input.cutHeader + 4, chunk.type);
            PutBe32(input.cutCrc, ChunkCrc(chunk.type, chunk.data));
            break;
        }
        if (IsCritical(chunk.type) && !chunk.CrcMatches()) return ERROR_INVALID_DATA;
        wholeEnd = static_cast<size_t>(chunk.data.data() - bytes.data()) + chunk.data.size() + 4;
        ended = chunk.type == kIEND;
    }
    input.wholeChunks = bytes.first(wholeEnd);
    input.addEnd = !ended;
    layout = planned;
    return ERROR_SUCCESS;
}

DWORD DecodeStillRows(const StillLayout& layout, StillForm form, StillRowTarget& target, StillOutcome& outcome) {
    const uint32_t width = layout.width(), height = layout.height();
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    ReadState state;
    const StillInput& input = layout.input;
    state.pieces[state.pieceCount++] = input.wholeChunks;
    if (input.cut) {
        state.pieces[state.pieceCount++] = std::span<const uint8_t>(input.cutHeader);
        if (!input.cutData.empty()) state.pieces[state.pieceCount++] = input.cutData;
        state.pieces[state.pieceCount++] = std::span<const uint8_t>(input.cutCrc);
    }
    if (input.addEnd) state.pieces[state.pieceCount++] = std::span<const uint8_t>(kEndChunk);
    png_structp png =
        png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning, &state, Allocate, Release);
    if (!png) return ERROR_NOT_ENOUGH_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    bool hasAlpha = false;
    const bool finished = RunLibrary(png, info, &state, form, &target, width, height, &hasAlpha);
    png_destroy_read_struct(&png, &info, nullptr);
    if (finished) {
        outcome = StillOutcome{hasAlpha, true};
        return ERROR_SUCCESS;
    }
    if (state.targetFailure != ERROR_SUCCESS) return state.targetFailure;
    if (state.memoryRefused) return ERROR_NOT_ENOUGH_MEMORY;
    const bool interlaced = layout.header.interlace != 0;
    if (!state.readingRows || (state.pass == 0 && state.rowsDone == 0)) return ERROR_INVALID_DATA;
    // KeepRowsBeforeDamage: what the data gave stays; the rest is transparent.
    // Interlaced, the passes so far gave straight values throughout.
    const uint32_t firstCleared = interlaced ? 0 : state.rowsDone;
    if (!interlaced)
        for (uint32_t y = firstCleared; y < height; ++y) std::memset(target.Row(y), 0, rowBytes);
    else if (form == StillForm::kPremultiplied)
        for (uint32_t y = 0; y < height; ++y) PremultiplyPixels(target.Row(y), width);
    target.RowsFinished(firstCleared, height);
    outcome = StillOutcome{true, false};
    return ERROR_SUCCESS;
}

DWORD DecodeStillInto(const StillLayout& layout, std::span<uint8_t> target, size_t stride, StillOutcome& outcome) {
    const size_t rowBytes = static_cast<size_t>(layout.width()) * 4;
    if (stride < rowBytes || target.size() < stride * (layout.height() - 1) + rowBytes) return ERROR_INVALID_PARAMETER;
    SpanRows rows(target.data(), stride);
    return DecodeStillRows(layout, StillForm::kStraight, rows, outcome);
}

DWORD DecodeStill(std::span<const uint8_t> bytes, StillImage& image) {
    StillLayout layout;
    const DWORD read = ReadStillLayout(bytes, layout);
    if (read != ERROR_SUCCESS) return read;
    PixelBlock pixels(static_cast<uint8_t*>(std::malloc(layout.PixelBytes())));
    if (!pixels) return ERROR_NOT_ENOUGH_MEMORY;
    StillOutcome outcome;
    const DWORD decoded = DecodeStillInto(layout, std::span<uint8_t>(pixels.get(), layout.PixelBytes()),
                                          layout.width() * size_t{4}, outcome);
    if (decoded != ERROR_SUCCESS) return decoded;
    image.width = layout.width();
    image.height = layout.height();
    image.hasAlpha = outcome.hasAlpha;
    image.complete = outcome.complete;
    image.pixels = std::move(pixels);
    return ERROR_SUCCESS;
}

}  // namespace zova::png
