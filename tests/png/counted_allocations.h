// This test program's own operator new and delete, which count the bytes
// live through them: every allocation of the library's C++ code in the
// program goes through them. In a file of their own, so that no call site is
// compiled together with them.
#pragma once

#include <cstdint>

// The bytes allocated through operator new and not yet deleted.
int64_t LiveAllocatedBytes();
