# Shared part of the mingw-w64 toolchain files: cross-compiles for Windows with
# Debian's mingw-w64 compilers and runs the results under Wine.
#
# The including file sets ZOVA_MINGW_TRIPLE (i686-w64-mingw32 or
# x86_64-w64-mingw32) and CMAKE_SYSTEM_PROCESSOR before including this one.
#
# Choices, and why:
# - The posix thread model, named explicitly (the "-posix" compilers), so the
#   build does not depend on which variant update-alternatives has selected:
#   it gives std::thread and std::mutex, at the price of winpthread, which is
#   linked statically like the C and C++ runtimes.
# - -static on every link: Zova10.dll and the test programs then need nothing
#   but the system's own DLLs, so they load on a bare Windows (and in a fresh
#   Wine prefix) without copying mingw's runtime DLLs next to them.
# - Dependencies built for the target (libjpeg-turbo, libpng and zlib, see
#   scripts/windows/build-libjpeg-turbo.sh and build-libpng.sh) are found
#   through ZOVA_WINDOWS_DEPS_PREFIX, a list of their install prefixes, added
#   to the find root path so that no host library or header can be picked up
#   by mistake.

set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_C_COMPILER NAMES ${ZOVA_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ZOVA_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZOVA_MINGW_TRIPLE}-windres REQUIRED)
find_program(CMAKE_AR NAMES ${ZOVA_MINGW_TRIPLE}-gcc-ar-posix ${ZOVA_MINGW_TRIPLE}-ar)
find_program(CMAKE_RANLIB NAMES ${ZOVA_MINGW_TRIPLE}-gcc-ranlib-posix ${ZOVA_MINGW_TRIPLE}-ranlib)
find_program(CMAKE_OBJDUMP NAMES ${ZOVA_MINGW_TRIPLE}-objdump)

# Where the target's own libraries were installed; passed on the command line
# or through the environment, and handed on to try_compile projects.
if(NOT ZOVA_WINDOWS_DEPS_PREFIX AND DEFINED ENV{ZOVA_WINDOWS_DEPS_PREFIX})
  set(ZOVA_WINDOWS_DEPS_PREFIX "$ENV{ZOVA_WINDOWS_DEPS_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZOVA_WINDOWS_DEPS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${ZOVA_MINGW_TRIPLE})
if(ZOVA_WINDOWS_DEPS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${ZOVA_WINDOWS_DEPS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Runtimes linked statically into every DLL and program (see above).
set(ZOVA_MINGW_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${ZOVA_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${ZOVA_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${ZOVA_MINGW_STATIC_RUNTIME}")

# Programs built here run under Wine: CTest and gtest_discover_tests start
# them through this wrapper, which keeps one Wine prefix per build folder
# (made on first use, or fresh by scripts/windows/test.sh).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  get_filename_component(ZOVA_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${ZOVA_SOURCE_ROOT}/scripts/windows/wine-run.sh;${ZOVA_WINE_ARCH};${CMAKE_BINARY_DIR}/wine-prefix")
endif()
