// Whether a parameter record went through ijlInit and not yet ijlFree.
#pragma once

#include "ijl.h"

namespace zova::ijl {

bool IsReadyRecord(const JPEG_CORE_PROPERTIES* props);

}  // namespace zova::ijl
