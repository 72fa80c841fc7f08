// ijlRead: the header of a JPEG file, or its whole image into the caller's pixels.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "caller_rows.h"
#include "cmyk_to_bgr.h"
#include "codec_error_trap.h"
#include "codec_memory_limit.h"
#include "codec_scan_limit.h"
#include "ijl.h"
#include "ijl_held_read.h"
#include "ijl_record.h"
#include "read_session.h"
#include "spare_byte_copy.h"
#include "wide_file_name.h"

namespace zova::ijl {
namespace {

// Rows handed to the codec per call; it fills as many as its output block holds.
constexpr int kRowsPerRead = 16;

// The caller's pixel buffer, and the order of its three channels.
struct DibLayout : CallerRows {
    ChannelOrder order;
};

IJLERR DescribeDib(const JPEG_CORE_PROPERTIES& props, DibLayout& dib) {
    const IJLERR described = DescribeCallerRows(props, dib);
    if (described != IJL_OK) return described;
    switch (props.DIBColor) {
    case IJL_BGR:
    case IJL_OTHER: dib.order = ChannelOrder::BlueGreenRed; break;
    case IJL_RGB: dib.order = ChannelOrder::RedGreenBlue; break;
    default: return IJL_UNSUPPORTED;
    }
    return IJL_OK;
}

IJL_COLOR ColourOfFile(J_COLOR_SPACE space) {
    switch (space) {
    case JCS_GRAYSCALE: return IJL_G;
    case JCS_YCbCr: return IJL_YCBCR;
    case JCS_RGB: return IJL_RGB;
    default: return IJL_OTHER;
    }
}

void ReportHeader(const jpeg_decompress_struct& codec, JPEG_CORE_PROPERTIES& props) {
    props.JPGWidth = codec.image_width;
    props.JPGHeight = codec.image_height;
    props.JPGChannels = static_cast<DWORD>(codec.num_components);
    props.JPGColor = ColourOfFile(codec.jpeg_color_space);
}

IJLERR OpenInput(ReadSession& session, LPCSTR fileName) {
    const WideFileName name(fileName);
    if (!name.ok()) return IJL_INVALID_FILENAME;
    session.file = _wfopen(name.get(), ZOVA_W("rb"));
    return session.file ? IJL_OK : IJL_FILE_OPEN_ERROR;
}

// The codec calls this between pieces of input while it reads a multi-scan
// file into its coefficient buffer, so a file beyond the scan limit is
// stopped as its first surplus scan begins.
void StopBeyondScanLimit(j_common_ptr common) {
    const auto* codec = reinterpret_cast<const jpeg_decompress_struct*>(common);
    if (codec->input_scan_number > kMaxScansPerFile) FailCodecCall(common, IJL_DECODE_ERROR);
}

// Creates the codec over the open file and reads up to the first scan. Runs
// under the caller's trap: a fatal error jumps back to the caller's setjmp.
void ReadHeaderTrapped(ReadSession& session) {
    session.trap.failure = IJL_MEMORY_ERROR;
    jpeg_create_decompress(&session.codec);
    session.codec.mem->max_memory_to_use = kMaxCodecWorkingBytes;
    session.progress.progress_monitor = StopBeyondScanLimit;
    session.codec.progress = &session.progress;
    if (session.file)
        jpeg_stdio_src(&session.codec, session.file);
    else
        jpeg_mem_src(&session.codec, session.buffer, session.bufferSize);
    session.trap.failure = IJL_INVALID_JPEG;
    jpeg_read_header(&session.codec, TRUE);
}

// The functions below hold setjmp. They keep every value that must survive a
// jump in the session (the caller's object), and no local with a destructor.

IJLERR ReadParamsTrapped(ReadSession& session, JPEG_CORE_PROPERTIES& props) {
    session.codec.err = InstallErrorTrap(session.trap);
    if (setjmp(session.trap.jump)) return session.trap.failure;
    ReadHeaderTrapped(session);
    ReportHeader(session.codec, props);
    return IJL_OK;
}

// Four-byte pixels are decoded into a band of the codec's own and copied into
// the caller's rows with the spare byte, which the codec fills with 255, made
// 0. libjpeg-turbo writes rows that begin on a 16-byte boundary with stores
// that go past the cache; clearing the byte in such rows afterwards would read
// every pixel back from memory. The band's rows begin kBandRowOffset bytes
// past a boundary, so the codec writes them through the cache, and the copy
// reads them from there: each pixel reaches memory once, from the copy.
constexpr size_t kBandRowAlignment = 64;
constexpr size_t kBandRowOffset = 4;

void DecodeColourRowsTrapped(jpeg_decompress_struct& codec, const DibLayout& dib) {
    JSAMPROW rows[kRowsPerRead];
    while (codec.output_scanline < codec.output_height) {
        const JDIMENSION first = codec.output_scanline;
        const JDIMENSION wanted = std::min<JDIMENSION>(kRowsPerRead, codec.output_height - first);
        for (JDIMENSION i = 0; i < wanted; ++i) rows[i] = dib.Row(first + i);
        // The file source never suspends; a call that delivers nothing would loop forever.
        if (jpeg_read_scanlines(&codec, rows, wanted) == 0)
            FailCodecCall(reinterpret_cast<j_common_ptr>(&codec), IJL_DECODE_ERROR);
    }
}

void DecodeWidePixelRowsTrapped(jpeg_decompress_struct& codec, const DibLayout& dib) {
    // Every band row at the same offset past a boundary: a stride of whole
    // alignment units. From the codec's own pool: released with the codec,
    // also after a jump.
    const size_t rowBytes = static_cast<size_t>(dib.width) * kCallerWidePixelBytes;
    const size_t bandStride = (rowBytes + kBandRowAlignment - 1) / kBandRowAlignment * kBandRowAlignment;
    auto* block = static_cast<BYTE*>((*codec.mem->alloc_large)(
        reinterpret_cast<j_common_ptr>(&codec), JPOOL_IMAGE, bandStride * kRowsPerRead + kBandRowAlignment));
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    BYTE* const firstBandRow = block + (kBandRowAlignment - address % kBandRowAlignment) % kBandRowAlignment +
                               kBandRowOffset;
    JSAMPROW band[kRowsPerRead];
    for (int i = 0; i < kRowsPerRead; ++i) band[i] = firstBandRow + bandStride * static_cast<size_t>(i);
    while (codec.output_scanline < codec.output_height) {
        const JDIMENSION first = codec.output_scanline;
        const JDIMENSION wanted = std::min<JDIMENSION>(kRowsPerRead, codec.output_height - first);
        const JDIMENSION delivered = jpeg_read_scanlines(&codec, band, wanted);
        if (delivered == 0) FailCodecCall(reinterpret_cast<j_common_ptr>(&codec), IJL_DECODE_ERROR);
        for (JDIMENSION i = 0; i < delivered; ++i) CopyColoursClearingSpare(band[i], dib.Row(first + i), dib.width);
    }
}

void DecodeCmykRowsTrapped(jpeg_decompress_struct& codec, const DibLayout& dib) {
    // From the codec's own pool: released with the codec, also after a jump.
    JSAMPARRAY cmyk = (*codec.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&codec), JPOOL_IMAGE,
                                                  codec.output_width * 4, 1);
    const CmykStorage storage = codec.saw_Adobe_marker ? CmykStorage::AdobeInverted : CmykStorage::Direct;
    while (codec.output_scanline < codec.output_height) {
        const JDIMENSION row = codec.output_scanline;
        if (jpeg_read_scanlines(&codec, cmyk, 1) != 1)
            FailCodecCall(reinterpret_cast<j_common_ptr>(&codec), IJL_DECODE_ERROR);
        ConvertCmykRow(cmyk[0], dib.Row(row), dib.width, static_cast<size_t>(dib.pixelBytes), storage, dib.order);
    }
}

// `headerRead`: the session is a parameter read kept in the record, its codec
// made and its header read, its trap installed.
IJLERR ReadWholeImageTrapped(ReadSession& session, JPEG_CORE_PROPERTIES& props, const DibLayout& dib,
                             bool headerRead) {
    if (!headerRead) session.codec.err = InstallErrorTrap(session.trap);
    if (setjmp(session.trap.jump)) return session.trap.failure;
    if (!headerRead) ReadHeaderTrapped(session);
    ReportHeader(session.codec, props);
    jpeg_decompress_struct& codec = session.codec;
    // The file may have changed since its parameters were read: never write
    // beyond the buffer the caller sized for them.
    if (codec.image_width != dib.width || codec.image_height != dib.height) return IJL_BAD_PARAMETER;

    bool fourChannels = false;
    switch (codec.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        if (dib.pixelBytes == kCallerWidePixelBytes)
            codec.out_color_space = dib.order == ChannelOrder::BlueGreenRed ? JCS_EXT_BGRX : JCS_EXT_RGBX;
        else
            codec.out_color_space = dib.order == ChannelOrder::BlueGreenRed ? JCS_EXT_BGR : JCS_RGB;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        codec.out_color_space = JCS_CMYK;
        fourChannels = true;
        break;
    default: return IJL_UNSUPPORTED;
    }

    session.trap.failure = IJL_DECODE_ERROR;
    jpeg_start_decompress(&codec);
    if (codec.output_width != dib.width || codec.output_height != dib.height) return IJL_DECODE_ERROR;
    if (fourChannels)
        DecodeCmykRowsTrapped(codec, dib);
    else if (dib.pixelBytes == kCallerWidePixelBytes)
        DecodeWidePixelRowsTrapped(codec, dib);
    else
        DecodeColourRowsTrapped(codec, dib);
    // Every row is delivered; whatever follows the image in the file does not
    // matter, so the codec is destroyed without reading on to the end marker.
    return IJL_OK;
}

// The input of a read from memory: the caller's buffer, never a file.
IJLERR OpenBufferInput(ReadSession& session, const JPEG_CORE_PROPERTIES& props) {
    if (!props.JPGBytes || props.JPGSizeBytes == 0) return IJL_BAD_PARAMETER;
    session.buffer = props.JPGBytes;
    session.bufferSize = props.JPGSizeBytes;
    return IJL_OK;
}

IJLERR OpenSource(ReadSession& session, const JPEG_CORE_PROPERTIES& props, bool fromBuffer) {
    return fromBuffer ? OpenBufferInput(session, props) : OpenInput(session, props.JPGFile);
}

IJLERR ReadParamsInto(ReadSession& session, JPEG_CORE_PROPERTIES& props, bool fromBuffer) {
    const IJLERR opened = OpenSource(session, props, fromBuffer);
    if (opened != IJL_OK) return opened;
    return ReadParamsTrapped(session, props);
}

// A read from memory is kept for the image read that follows
// (ijl_held_read.h); one from a file is not, as the file may change between
// the calls. Without memory to keep it in, the read is made all the same.
IJLERR ReadParams(JPEG_CORE_PROPERTIES& props, bool fromBuffer) {
    ReleaseHeldRead(props);
    std::unique_ptr<IjlHeldRead> held(fromBuffer ? new (std::nothrow) IjlHeldRead : nullptr);
    if (!held) {
        ReadSession session;
        return ReadParamsInto(session, props, fromBuffer);
    }
    const IJLERR read = ReadParamsInto(held->session, props, fromBuffer);
    if (read == IJL_OK) HoldHeaderRead(props, std::move(held));
    return read;
}

IJLERR ReadWholeImage(JPEG_CORE_PROPERTIES& props, bool fromBuffer) {
    // A kept header read serves this one image read at most, whatever its outcome.
    std::unique_ptr<IjlHeldRead> held = TakeHeldRead(props);
    if (!fromBuffer) held.reset();
    DibLayout dib{};
    const IJLERR described = DescribeDib(props, dib);
    if (described != IJL_OK) return described;
    if (held) return ReadWholeImageTrapped(held->session, props, dib, true);
    ReadSession session;
    const IJLERR opened = OpenSource(session, props, fromBuffer);
    if (opened != IJL_OK) return opened;
    return ReadWholeImageTrapped(session, props, dib, false);
}

}  // namespace
}  // namespace zova::ijl

IJLERR ijlRead(JPEG_CORE_PROPERTIES* props, IJLIOTYPE ioType) {
    if (!zova::ijl::IsReadyRecord(props)) return IJL_BAD_PARAMETER;
    switch (ioType) {
    case IJL_JFILE_READPARAMS: return zova::ijl::ReadParams(*props, false);
    case IJL_JFILE_READWHOLEIMAGE: return zova::ijl::ReadWholeImage(*props, false);
    case IJL_JBUFF_READPARAMS: return zova::ijl::ReadParams(*props, true);
    case IJL_JBUFF_READWHOLEIMAGE: return zova::ijl::ReadWholeImage(*props, true);
    default: return IJL_UNSUPPORTED;
    }
}
