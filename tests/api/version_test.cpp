// ZOVA_GetVersion against the macros of the header the host was built with:
// the library in the process is the one these headers describe.
#include <gtest/gtest.h>

#include "zova.h"

namespace {

TEST(LibraryVersion, IsTheHeadersVersionPacked) {
    const DWORD version = ZOVA_GetVersion();
    EXPECT_EQ(version >> 16, static_cast<DWORD>(ZOVA_VERSION_MAJOR));
    EXPECT_EQ((version >> 8) & 0xFF, static_cast<DWORD>(ZOVA_VERSION_MINOR));
    EXPECT_EQ(version & 0xFF, static_cast<DWORD>(ZOVA_VERSION_PATCH));
    EXPECT_EQ(ZOVA_GetVersion(), version) << "the same every time";
}

}  // namespace
