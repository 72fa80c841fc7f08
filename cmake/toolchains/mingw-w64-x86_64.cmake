# 64-bit Windows (x86_64) with mingw-w64; programs run under 64-bit Wine.
#   cmake -S . -B build-win-x86_64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ZOVA_MINGW_TRIPLE x86_64-w64-mingw32)
set(ZOVA_WINE_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
