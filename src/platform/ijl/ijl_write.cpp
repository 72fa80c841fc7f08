// ijlWrite: the caller's pixels encoded into a new JPEG file, or into the caller's buffer.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "buffer_destination.h"
#include "caller_rows.h"
#include "codec_error_trap.h"
#include "file_destination.h"
#include "ijl.h"
#include "ijl_record.h"
#include "ijl_row_source.h"
#include "kernel/replacing_file.h"
#include "wide_file_name.h"

namespace zova::ijl {
namespace {

constexpr int kRowsPerWrite = static_cast<int>(kIjlSourceBandRows);
constexpr int kLowestQuality = 1;
constexpr int kHighestQuality = 100;

// The codec of one write and its error trap, whatever the destination.
// Destroying a zero-filled compress object is allowed, so this is safe also
// when creation never ran or failed.
struct EncodeSession {
    CodecErrorTrap trap{};
    jpeg_compress_struct codec{};

    EncodeSession() = default;
    EncodeSession(const EncodeSession&) = delete;
    EncodeSession& operator=(const EncodeSession&) = delete;
    ~EncodeSession() { jpeg_destroy_compress(&codec); }
};

// What the record asks for, checked before anything is taken.
// The caller's rows, and how the file is to be made of them.
// Rows come from the caller's buffer, or from a row source when one is given.
struct WritePlan : CallerRows {
    J_COLOR_SPACE pixelSpace;
    J_COLOR_SPACE fileSpace;
    int horizontalSampling;
    int verticalSampling;
    int quality;
    IjlRowSource* source = nullptr;
};

// The size and pixels of a write whose rows come from a source: the record's
// DIB size and pixel size, no buffer.
IJLERR DescribeSourceRows(const JPEG_CORE_PROPERTIES& props, WritePlan& plan) {
    if (props.DIBWidth <= 0 || props.DIBHeight == 0) return IJL_BAD_PARAMETER;
    if (!IsCallerPixelSize(props.DIBChannels)) return IJL_UNSUPPORTED;
    plan.pixelBytes = props.DIBChannels;
    plan.width = static_cast<JDIMENSION>(props.DIBWidth);
    const long long height = props.DIBHeight;
    plan.height = static_cast<JDIMENSION>(height < 0 ? -height : height);
    return IJL_OK;
}

IJLERR PlanWrite(const JPEG_CORE_PROPERTIES& props, WritePlan& plan) {
    const IJLERR described = plan.source ? DescribeSourceRows(props, plan) : DescribeCallerRows(props, plan);
    if (described != IJL_OK) return described;
    // Four-byte pixels are read as colour and a spare byte the codec skips.
    const bool spareByte = plan.pixelBytes == kCallerWidePixelBytes;
    switch (props.DIBColor) {
    case IJL_BGR:
    case IJL_OTHER: plan.pixelSpace = spareByte ? JCS_EXT_BGRX : JCS_EXT_BGR; break;
    case IJL_RGB: plan.pixelSpace = spareByte ? JCS_EXT_RGBX : JCS_RGB; break;
    default: return IJL_UNSUPPORTED;
    }
    if (props.JPGColor == IJL_YCBCR && props.JPGChannels == 3)
        plan.fileSpace = JCS_YCbCr;
    else if (props.JPGColor == IJL_G && props.JPGChannels == 1)
        plan.fileSpace = JCS_GRAYSCALE;
    else
        return IJL_UNSUPPORTED;
    switch (props.JPGSubsampling) {
    case IJL_NONE: plan.horizontalSampling = 1; plan.verticalSampling = 1; break;
    case IJL_411: plan.horizontalSampling = 2; plan.verticalSampling = 2; break;
    case IJL_422: plan.horizontalSampling = 2; plan.verticalSampling = 1; break;
    default: return IJL_UNSUPPORTED;
    }
    // The file's size is the pixels' size; a record that says otherwise is inconsistent.
    if (props.JPGWidth != plan.width || props.JPGHeight != plan.height) return IJL_BAD_PARAMETER;
    plan.quality = std::clamp(props.jquality, kLowestQuality, kHighestQuality);
    return IJL_OK;
}

// Holds setjmp: keeps what must survive a jump in the session, and no local
// with a destructor.
IJLERR EncodeTrapped(EncodeSession& session, const WritePlan& plan, jpeg_destination_mgr& destination) {
    session.codec.err = InstallErrorTrap(session.trap);
    if (setjmp(session.trap.jump)) return session.trap.failure;
    session.trap.failure = IJL_MEMORY_ERROR;
    jpeg_create_compress(&session.codec);
    jpeg_compress_struct& codec = session.codec;
    codec.dest = &destination;

    session.trap.failure = IJL_ENCODE_ERROR;
    codec.image_width = plan.width;
    codec.image_height = plan.height;
    codec.input_components = plan.pixelBytes;
    codec.in_color_space = plan.pixelSpace;
    jpeg_set_defaults(&codec);
    jpeg_set_colorspace(&codec, plan.fileSpace);
    if (plan.fileSpace == JCS_YCbCr) {
        codec.comp_info[0].h_samp_factor = plan.horizontalSampling;
        codec.comp_info[0].v_samp_factor = plan.verticalSampling;
        for (int i = 1; i < codec.num_components; ++i) {
            codec.comp_info[i].h_samp_factor = 1;
            codec.comp_info[i].v_samp_factor = 1;
        }
    }
    jpeg_set_quality(&codec, plan.quality, TRUE);

    jpeg_start_compress(&codec, TRUE);
    JSAMPROW rows[kRowsPerWrite];
    while (codec.next_scanline < codec.image_height) {
        const JDIMENSION first = codec.next_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(kRowsPerWrite, codec.image_height - first);
        if (plan.source) {
            // The source is asked outside the codec's calls: no jump ever
            // leaves through its frame.
            ptrdiff_t step = 0;
            const BYTE* band = plan.source->Rows(first, count, step);
            if (!band) return IJL_MEMORY_ERROR;
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = const_cast<BYTE*>(band) + static_cast<ptrdiff_t>(i) * step;
        } else {
            for (JDIMENSION i = 0; i < count; ++i) rows[i] = plan.Row(first + i);
        }
        if (jpeg_write_scanlines(&codec, rows, count) == 0) return IJL_ENCODE_ERROR;
    }
    jpeg_finish_compress(&codec);
    return IJL_OK;
}

// A write into a file. The members are destroyed in reverse order: the codec
// first, then the file, which is removed unless it was committed. The piece
// buffer makes it 64 KiB: from the heap, not the stack.
struct FileWrite {
    ReplacingFile file;
    FileDestination destination{};
    EncodeSession encode;
};

IJLERR WriteWholeImageToFile(const JPEG_CORE_PROPERTIES& props, const WritePlan& plan) {
    const WideFileName name(props.JPGFile);
    if (!name.ok()) return IJL_INVALID_FILENAME;
    std::unique_ptr<FileWrite> write(new (std::nothrow) FileWrite);
    if (!write) return IJL_MEMORY_ERROR;
    if (!write->file.Create(name.get(), name.length())) return IJL_FILE_OPEN_ERROR;
    PrepareFileDestination(write->destination, write->file);
    const IJLERR encoded = EncodeTrapped(write->encode, plan, write->destination.manager);
    if (encoded != IJL_OK) return encoded;
    return write->file.Commit() ? IJL_OK : IJL_FILE_WRITE_ERROR;
}

// A write into the caller's buffer; its scratch piece is small enough for the stack.
struct BufferWrite {
    BufferDestination destination{};
    EncodeSession encode;
};

IJLERR WriteWholeImageToBuffer(JPEG_CORE_PROPERTIES& props, const WritePlan& plan) {
    if (!props.JPGBytes || props.JPGSizeBytes == 0) return IJL_BAD_PARAMETER;
    BufferWrite write;
    PrepareBufferDestination(write.destination, props.JPGBytes, props.JPGSizeBytes);
    const IJLERR encoded = EncodeTrapped(write.encode, plan, write.destination.manager);
    if (encoded == IJL_BUFFER_TOO_SMALL) {
        // Stopped beyond what a DWORD counts: no buffer the record describes holds the file.
        props.JPGSizeBytes = 0;
        return IJL_BUFFER_TOO_SMALL;
    }
    if (encoded != IJL_OK) return encoded;
    const uint64_t written = EncodedBytes(write.destination);
    const bool fits = written <= props.JPGSizeBytes;
    // The destination stops the codec before the count passes UINT32_MAX.
    props.JPGSizeBytes = static_cast<DWORD>(written);
    return fits ? IJL_OK : IJL_BUFFER_TOO_SMALL;
}

IJLERR WriteWholeImage(JPEG_CORE_PROPERTIES& props, bool toBuffer, IjlRowSource* source = nullptr) {
    WritePlan plan{};
    plan.source = source;
    const IJLERR planned = PlanWrite(props, plan);
    if (planned != IJL_OK) return planned;
    return toBuffer ? WriteWholeImageToBuffer(props, plan) : WriteWholeImageToFile(props, plan);
}

}  // namespace
}  // namespace zova::ijl

IJLERR ijlWrite(JPEG_CORE_PROPERTIES* props, IJLIOTYPE ioType) {
    if (!zova::ijl::IsReadyRecord(props)) return IJL_BAD_PARAMETER;
    switch (ioType) {
    case IJL_JFILE_WRITEWHOLEIMAGE: return zova::ijl::WriteWholeImage(*props, false);
    case IJL_JBUFF_WRITEWHOLEIMAGE: return zova::ijl::WriteWholeImage(*props, true);
    default: return IJL_UNSUPPORTED;
    }
}

IJLERR ijlWriteRowsToBuffer(JPEG_CORE_PROPERTIES* props, IjlRowSource& source) {
    if (!zova::ijl::IsReadyRecord(props)) return IJL_BAD_PARAMETER;
    return zova::ijl::WriteWholeImage(*props, true, &source);
}
