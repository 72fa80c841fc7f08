#include "codec_error_trap.h"

#include <jerror.h>

namespace zova::ijl {
namespace {

CodecErrorTrap& TrapOf(j_common_ptr codec) {
    // The trap begins with its jpeg_error_mgr, so the pointer libjpeg holds is the trap's.
    return *reinterpret_cast<CodecErrorTrap*>(codec->err);
}

[[noreturn]] void JumpBack(j_common_ptr codec) {
    CodecErrorTrap& trap = TrapOf(codec);
    // Without a backing store, a whole-image buffer beyond the memory cap
    // ends in "no backing store": working memory refused, like any other.
    if (trap.manager.msg_code == JERR_OUT_OF_MEMORY || trap.manager.msg_code == JERR_NO_BACKING_STORE)
        trap.failure = IJL_MEMORY_ERROR;
    std::longjmp(trap.jump, 1);
}

// Warnings and trace messages go nowhere; libjpeg still counts warnings.
void DiscardMessage(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InstallErrorTrap(CodecErrorTrap& trap) {
    jpeg_error_mgr* manager = jpeg_std_error(&trap.manager);
    manager->error_exit = JumpBack;
    manager->output_message = DiscardMessage;
    return manager;
}

void FailCodecCall(j_common_ptr codec, IJLERR failure) {
    CodecErrorTrap& trap = TrapOf(codec);
    trap.failure = failure;
    std::longjmp(trap.jump, 1);
}

}  // namespace zova::ijl
