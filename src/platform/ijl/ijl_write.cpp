// ijlWrite: the caller's pixels encoded into a new JPEG file.
#include <algorithm>
#include <cstdio>

#include "caller_rows.h"
#include "codec_error_trap.h"
#include "ijl.h"
#include "ijl_record.h"
#include "kernel/replacing_file.h"
#include "wide_file_name.h"

namespace zova::ijl {
namespace {

constexpr int kRowsPerWrite = 16;
constexpr int kLowestQuality = 1;
constexpr int kHighestQuality = 100;
// Encoded bytes are gathered into pieces of this size before each file write.
constexpr size_t kOutputPieceBytes = 64 * 1024;

// libjpeg's destination: the codec fills `buffer`, each full piece goes to the file.
struct FileDestination {
    jpeg_destination_mgr manager;  // first member: libjpeg hands back a pointer to it
    ReplacingFile* file;
    JOCTET buffer[kOutputPieceBytes];
};

FileDestination& DestinationOf(j_compress_ptr codec) {
    return *reinterpret_cast<FileDestination*>(codec->dest);
}

void StartDestination(j_compress_ptr codec) {
    FileDestination& destination = DestinationOf(codec);
    destination.manager.next_output_byte = destination.buffer;
    destination.manager.free_in_buffer = kOutputPieceBytes;
}

boolean EmptyDestination(j_compress_ptr codec) {
    FileDestination& destination = DestinationOf(codec);
    // libjpeg calls this with the whole piece full, whatever free_in_buffer says.
    if (!destination.file->Write(destination.buffer, kOutputPieceBytes))
        FailCodecCall(reinterpret_cast<j_common_ptr>(codec), IJL_FILE_WRITE_ERROR);
    StartDestination(codec);
    return TRUE;
}

void FinishDestination(j_compress_ptr codec) {
    FileDestination& destination = DestinationOf(codec);
    const size_t used = kOutputPieceBytes - destination.manager.free_in_buffer;
    if (!destination.file->Write(destination.buffer, used))
        FailCodecCall(reinterpret_cast<j_common_ptr>(codec), IJL_FILE_WRITE_ERROR);
}

// Everything one write holds. Members are destroyed in reverse order: the
// codec first, then the file, which is removed unless it was committed.
struct WriteSession {
    ReplacingFile file;
    FileDestination destination{};
    CodecErrorTrap trap{};
    jpeg_compress_struct codec{};

    WriteSession() = default;
    WriteSession(const WriteSession&) = delete;
    WriteSession& operator=(const WriteSession&) = delete;
    ~WriteSession() { jpeg_destroy_compress(&codec); }
};

// What the record asks for, checked before anything is taken.
// The caller's rows, and how the file is to be made of them.
struct WritePlan : CallerRows {
    J_COLOR_SPACE pixelSpace;
    J_COLOR_SPACE fileSpace;
    int horizontalSampling;
    int verticalSampling;
    int quality;
};

IJLERR PlanWrite(const JPEG_CORE_PROPERTIES& props, WritePlan& plan) {
    const IJLERR described = DescribeCallerRows(props, plan);
    if (described != IJL_OK) return described;
    switch (props.DIBColor) {
    case IJL_BGR:
    case IJL_OTHER: plan.pixelSpace = JCS_EXT_BGR; break;
    case IJL_RGB: plan.pixelSpace = JCS_RGB; break;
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
IJLERR EncodeTrapped(WriteSession& session, const WritePlan& plan) {
    session.codec.err = InstallErrorTrap(session.trap);
    if (setjmp(session.trap.jump)) return session.trap.failure;
    session.trap.failure = IJL_MEMORY_ERROR;
    jpeg_create_compress(&session.codec);
    jpeg_compress_struct& codec = session.codec;

    session.destination.file = &session.file;
    session.destination.manager.init_destination = StartDestination;
    session.destination.manager.empty_output_buffer = EmptyDestination;
    session.destination.manager.term_destination = FinishDestination;
    codec.dest = &session.destination.manager;

    session.trap.failure = IJL_ENCODE_ERROR;
    codec.image_width = plan.width;
    codec.image_height = plan.height;
    codec.input_components = kCallerPixelBytes;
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
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = plan.Row(first + i);
        if (jpeg_write_scanlines(&codec, rows, count) == 0) return IJL_ENCODE_ERROR;
    }
    jpeg_finish_compress(&codec);
    return IJL_OK;
}

IJLERR WriteWholeImage(const JPEG_CORE_PROPERTIES& props) {
    WritePlan plan{};
    const IJLERR planned = PlanWrite(props, plan);
    if (planned != IJL_OK) return planned;
    const WideFileName name(props.JPGFile);
    if (!name.ok()) return IJL_INVALID_FILENAME;

    // The session holds a 64 KiB piece buffer: from the heap, not the stack.
    std::unique_ptr<WriteSession> session(new (std::nothrow) WriteSession);
    if (!session) return IJL_MEMORY_ERROR;
    if (!session->file.Create(name.get(), name.length())) return IJL_FILE_OPEN_ERROR;
    const IJLERR encoded = EncodeTrapped(*session, plan);
    if (encoded != IJL_OK) return encoded;
    return session->file.Commit() ? IJL_OK : IJL_FILE_WRITE_ERROR;
}

}  // namespace
}  // namespace zova::ijl

IJLERR ijlWrite(JPEG_CORE_PROPERTIES* props, IJLIOTYPE ioType) {
    if (!zova::ijl::IsReadyRecord(props)) return IJL_BAD_PARAMETER;
    if (ioType != IJL_JFILE_WRITEWHOLEIMAGE) return IJL_UNSUPPORTED;
    return zova::ijl::WriteWholeImage(*props);
}
