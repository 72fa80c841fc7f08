# Installs the build into a prefix of its own (cmake --install --prefix) and
# uses it as hosts do, with no library search path set:
# - a C host compiled with pkg-config's flags in C89, C99, C11 and C17 and
#   as C++98, 03, 11, 14, 17, 20 and 23, warnings as errors, each linked
#   with a run path only, each run;
# - a host that loads the library by dlopen from its path;
# - the installed Python module (share/zova10/python/zova10.py) through
#   ctypes, loading the library from its path.
#
#   cmake -DZOVA_BINARY_DIR=... -DZOVA_WORK_DIR=... -DZOVA_CONFIG=... -DZOVA_C_COMPILER=...
#         -DZOVA_CXX_COMPILER=... -DZOVA_PYTHON=... -DZOVA_SOURCE_DIR=... -DZOVA_VERSION=...
#         -P prefix_install_test.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)

set(prefix ${ZOVA_WORK_DIR}/prefix)
set(work ${ZOVA_WORK_DIR}/hosts)
file(REMOVE_RECURSE ${ZOVA_WORK_DIR})
file(MAKE_DIRECTORY ${work})
zova_step("installing into ${prefix}" ${CMAKE_COMMAND} --install ${ZOVA_BINARY_DIR} --prefix ${prefix}
  --config ${ZOVA_CONFIG})

file(GLOB pc_files ${prefix}/*/pkgconfig/zova10.pc ${prefix}/*/*/pkgconfig/zova10.pc)
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)
get_filename_component(libdir ${pc_dir} DIRECTORY)
file(GLOB library ${libdir}/libZova10.so.[0-9])

set(picture ${ZOVA_SOURCE_DIR}/samples/bouncing-ball.gif)
foreach(host "c|${ZOVA_C_COMPILER}|c89;c99;c11;c17" "c++|${ZOVA_CXX_COMPILER}|c++98;c++03;c++11;c++14;c++17;c++20;c++23")
  string(REPLACE "|" ";" parts "${host}")
  list(POP_FRONT parts language compiler)
  foreach(standard IN LISTS parts)
    zova_build_standard_host(program ${compiler} ${language} ${standard} ${pc_dir} ${libdir} ${work})
    zova_run_unaided("the ${standard} host" ${program} ${picture} ${work}/${standard}.bmp 96 64 8 ${ZOVA_VERSION})
  endforeach()
endforeach()

zova_step("compiling the dlopen host" ${ZOVA_C_COMPILER} -std=c99 -Wall -Wextra -Werror
  ${CMAKE_CURRENT_LIST_DIR}/hosts/dlopen_host.c -o ${work}/dlopen_host -ldl)
zova_run_unaided("loading ${library} by dlopen" ${work}/dlopen_host ${library} ${picture} 96 64)

zova_run_unaided("the Python module over ${library}" ${ZOVA_PYTHON} -c
  "import sys; sys.path.insert(0, '${prefix}/share/zova10/python'); import zova10; zova10.load('${library}'); \
p = zova10.Picture.open('${picture}'); assert (p.size, p.frame_count) == ((96, 64), 8), (p.size, p.frame_count); \
print('python: %dx%d, %d frames' % (p.size + (p.frame_count,)))")
message(STATUS "prefix install: every host ran against ${library}")
