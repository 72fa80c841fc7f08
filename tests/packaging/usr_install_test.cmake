# A build of the library alone, configured for /usr as a distribution builds
# it (the "package" preset: GNUInstallDirs then gives Debian's multiarch
# libdir, lib/x86_64-linux-gnu), and what users get from it:
# - staged into a root with DESTDIR, then a C host built against the staged
#   /usr with pkg-config, and the find_package consumer (tests/consumer) with
#   CMake; both run;
# - its packages (cpack: .tar.gz, and the library's and -dev's .deb): the
#   .debs must hold what their names say and depend on the libraries it links;
#   unpacked together into a root, they are built against with pkg-config
#   again, and the unpacked .tar.gz too.
#
#   cmake -DZOVA_SOURCE_DIR=... -DZOVA_WORK_DIR=... -DZOVA_C_COMPILER=... -DZOVA_CXX_COMPILER=...
#         -DZOVA_GENERATOR=... -DZOVA_VERSION=... -P usr_install_test.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/steps.cmake)

set(build ${ZOVA_WORK_DIR}/build)
set(staged ${ZOVA_WORK_DIR}/staged)
set(work ${ZOVA_WORK_DIR}/hosts)
file(REMOVE_RECURSE ${ZOVA_WORK_DIR})
file(MAKE_DIRECTORY ${work})
set(picture ${ZOVA_SOURCE_DIR}/samples/bouncing-ball.gif)

zova_step("configuring the library for /usr" ${CMAKE_COMMAND} -S ${ZOVA_SOURCE_DIR} --preset package -B ${build}
  -G ${ZOVA_GENERATOR} -DCMAKE_C_COMPILER=${ZOVA_C_COMPILER} -DCMAKE_CXX_COMPILER=${ZOVA_CXX_COMPILER})
zova_step("building the library" ${CMAKE_COMMAND} --build ${build} --parallel 4)
file(STRINGS ${build}/CMakeCache.txt libdir_line REGEX "^CMAKE_INSTALL_LIBDIR:")
string(REGEX REPLACE "^[^=]*=" "" libdir "${libdir_line}")
message(STATUS "libdir: ${libdir}")

# uses_root(ROOT WHAT): the C host, built against ROOT/usr with pkg-config, runs.
function(uses_root root what)
  set(pc_dir ${root}/usr/${libdir}/pkgconfig)
  if(NOT EXISTS ${pc_dir}/zova10.pc)
    message(FATAL_ERROR "${what}: no usr/${libdir}/pkgconfig/zova10.pc")
  endif()
  file(MAKE_DIRECTORY ${work}/${what})
  zova_build_standard_host(program ${ZOVA_C_COMPILER} c c11 ${pc_dir} ${root}/usr/${libdir} ${work}/${what})
  zova_run_unaided("the host of ${what}" ${program} ${picture} ${work}/${what}/saved.bmp 96 64 8 ${ZOVA_VERSION})
endfunction()

set(ENV{DESTDIR} ${staged})
zova_step("installing with DESTDIR" ${CMAKE_COMMAND} --install ${build})
unset(ENV{DESTDIR})
uses_root(${staged} staged)

zova_step("configuring the CMake consumer" ${CMAKE_COMMAND} -S ${ZOVA_SOURCE_DIR}/tests/consumer -B ${work}/consumer
  -G ${ZOVA_GENERATOR} -DCMAKE_CXX_COMPILER=${ZOVA_CXX_COMPILER} -DCMAKE_PREFIX_PATH=${staged}/usr)
zova_step("building the CMake consumer" ${CMAKE_COMMAND} --build ${work}/consumer)
zova_run_unaided("the CMake consumer" ${work}/consumer/zova_consumer ${picture} 96 64 8)

zova_step("making the packages" ${CMAKE_CPACK_COMMAND} -B ${ZOVA_WORK_DIR}/packages --config ${build}/CPackConfig.cmake)
file(GLOB debs ${ZOVA_WORK_DIR}/packages/*.deb)
file(GLOB archives ${ZOVA_WORK_DIR}/packages/*.tar.gz)
list(LENGTH debs deb_count)
if(NOT deb_count EQUAL 2 OR NOT archives)
  message(FATAL_ERROR "cpack made ${debs} ${archives}: want the library's and -dev's .deb and a .tar.gz")
endif()

# Each .deb: its files, and what it depends on.
set(deb_root ${ZOVA_WORK_DIR}/deb-root)
foreach(deb IN LISTS debs)
  zova_step("reading ${deb}" dpkg-deb --field ${deb} Package Depends)
  set(fields "${zova_step_output}")
  zova_step("listing ${deb}" dpkg-deb --contents ${deb})
  set(contents "${zova_step_output}")
  if(fields MATCHES "Package: libzova10-dev")
    set(wanted "usr/include/zova.h" "usr/include/zova_version.h" "usr/${libdir}/libZova10.so "
      "usr/${libdir}/pkgconfig/zova10.pc" "usr/${libdir}/cmake/Zova10/Zova10Config.cmake")
    set(depends "libzova10-1 [(]= ${ZOVA_VERSION}[)]")
  else()
    set(wanted "usr/${libdir}/libZova10.so.1 " "usr/${libdir}/libZova10.so.${ZOVA_VERSION}" "/LICENSE"
      "/THIRD_PARTY_NOTICES.txt")
    set(depends "libgif7" "libjpeg62-turbo")
  endif()
  foreach(file IN LISTS wanted)
    string(FIND "${contents}" "${file}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${deb} lacks ${file}:\n${contents}")
    endif()
  endforeach()
  foreach(package IN LISTS depends)
    if(NOT fields MATCHES "Depends:.*${package}")
      message(FATAL_ERROR "${deb} does not depend on ${package}:\n${fields}")
    endif()
  endforeach()
  zova_step("unpacking ${deb}" dpkg-deb --extract ${deb} ${deb_root})
endforeach()
uses_root(${deb_root} debs)

# The archive holds the install without its prefix: unpacked under usr/.
set(archive_root ${ZOVA_WORK_DIR}/archive-root)
file(MAKE_DIRECTORY ${archive_root}/usr)
zova_step("unpacking ${archives}" ${CMAKE_COMMAND} -E chdir ${archive_root}/usr ${CMAKE_COMMAND} -E tar xf ${archives})
file(GLOB unpacked LIST_DIRECTORIES true ${archive_root}/usr/zova10-*)
file(RENAME ${unpacked} ${archive_root}/unpacked)
file(REMOVE_RECURSE ${archive_root}/usr)
file(RENAME ${archive_root}/unpacked ${archive_root}/usr)
uses_root(${archive_root} archive)
message(STATUS "/usr install: staged, .deb and .tar.gz installs all built against and run")
