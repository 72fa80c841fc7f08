// Builds without giflib: no GIF89a reference frames; the tests that compare
// against them skip (GiflibReferenceAvailable() is false).
#include "giflib_standard_frames.h"

namespace zova::test {

ReferenceAnimation ComposeGiflibStandardReference(const std::string&, const ReferenceFrameVisitor&) { return {}; }

}  // namespace zova::test
