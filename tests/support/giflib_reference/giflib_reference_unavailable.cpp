// Builds without giflib (the Windows cross builds): no reference frames, so
// the tests that compare against them skip.
#include "giflib_reference_frames.h"

namespace zova::test {

bool GiflibReferenceAvailable() { return false; }

ReferenceAnimation ComposeGiflibReference(const std::string&, const ReferenceFrameVisitor&) { return {}; }

}  // namespace zova::test
