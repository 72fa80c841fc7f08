/*
 * Keeps the mark that tells a record made ready from a zero-filled or released one, and releases
 * any held header read with it.
 */
#include "ijl_record.h"

#include "ijl_held_read.h"

namespace zova::ijl {
namespace {

// An arbitrary value a zero-filled record cannot hold by chance.
constexpr DWORD kReadyMark = 0x4C4A495Au;
constexpr int kDefaultQuality = 75;

}  // namespace

bool IsReadyRecord(const JPEG_CORE_PROPERTIES* props) { return props && props->readyMark == kReadyMark; }

}  // namespace zova::ijl

IJLERR ijlInit(JPEG_CORE_PROPERTIES* props) {
    if (!props) return IJL_BAD_PARAMETER;
    // Without the mark, heldRead may be stray bits, so it is overwritten rather than deleted.
    if (zova::ijl::IsReadyRecord(props))
        zova::ijl::ReleaseHeldRead(*props);
    else
        props->heldRead = nullptr;
    props->DIBColor = IJL_BGR;
    props->DIBChannels = 3;
    props->JPGColor = IJL_YCBCR;
    props->JPGChannels = 3;
    props->JPGSubsampling = IJL_411;
    props->jquality = zova::ijl::kDefaultQuality;
    props->readyMark = zova::ijl::kReadyMark;
    return IJL_OK;
}

IJLERR ijlFree(JPEG_CORE_PROPERTIES* props) {
    if (!zova::ijl::IsReadyRecord(props)) return IJL_BAD_PARAMETER;
    zova::ijl::ReleaseHeldRead(*props);
    // A second ijlFree, or a read or write, now gives IJL_BAD_PARAMETER until ijlInit runs again.
    props->readyMark = 0;
    return IJL_OK;
}
