# 32-bit Windows (i686) with mingw-w64; programs run under 32-bit Wine.
#   cmake -S . -B build-win-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZOVA_MINGW_TRIPLE i686-w64-mingw32)
set(ZOVA_WINE_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
