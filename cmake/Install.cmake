# Installs the library, its public headers, a CMake package (find_package(Zova10)
# gives Zova10::Zova10), a pkg-config file, the Python module, the licence and
# the notices of what the library links in. Each file belongs to one of the
# components the packages are made of (cmake/Packaging.cmake):
#   runtime      the shared library (libZova10.so.1 / Zova10.dll) and the licences;
#   development  headers, the link-time library, the CMake package, the .pc
#                file and the Python module;
#   tools        the zova command (tools/zova).
include(CMakePackageConfigHelpers)

# zova10_host_api is exported as zova10_platform_api (cmake/PublicHeaders.cmake).
# On Linux libZova10.so holds our raster layer too (cmake/SharedLibraryExports.cmake).
set(ZOVA_INSTALL_TARGETS Zova10 zova10_host_api)

install(TARGETS ${ZOVA_INSTALL_TARGETS} EXPORT Zova10Targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)

# The headers of cmake/PublicHeaders.cmake, each where a host includes it from.
foreach(entry IN LISTS ZOVA_PUBLIC_HEADERS)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 source)
  list(GET parts 1 installed)
  get_filename_component(folder ${installed} DIRECTORY)
  if(NOT IS_ABSOLUTE "${source}")
    set(source ${PROJECT_SOURCE_DIR}/${source})
  endif()
  install(FILES ${source} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder} COMPONENT development)
endforeach()

install(EXPORT Zova10Targets NAMESPACE Zova10:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zova10
  COMPONENT development)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/Zova10Config.cmake
  "include(\${CMAKE_CURRENT_LIST_DIR}/Zova10Targets.cmake)\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/Zova10ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/Zova10Config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/Zova10ConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zova10 COMPONENT development)

# The .pc file names its prefix relative to where it is installed, so one file
# serves `cmake --install --prefix`, DESTDIR staging and the unpacked archives
# alike: libdir/pkgconfig climbs back to the prefix whatever the depth of
# libdir (lib, lib64, lib/x86_64-linux-gnu on Debian's /usr).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(ZOVA_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(ZOVA_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(ZOVA_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH ZOVA_PC_UP /zova-prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /zova-prefix)
  string(REGEX REPLACE "/$" "" ZOVA_PC_UP "${ZOVA_PC_UP}")
  set(ZOVA_PC_PREFIX "\${pcfiledir}/${ZOVA_PC_UP}")
  set(ZOVA_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(ZOVA_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
if(WIN32)
  # zova.h brings <windows.h>: hosts draw with GDI and USER themselves.
  set(ZOVA_PC_LIBS "-lZova10 -lgdi32 -lmsimg32 -luser32")
else()
  set(ZOVA_PC_LIBS "-lZova10")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/zova10.pc.in ${CMAKE_CURRENT_BINARY_DIR}/zova10.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zova10.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

# The ctypes module, for Linux and Windows alike (python/zova10.py).
install(FILES ${PROJECT_SOURCE_DIR}/python/zova10.py DESTINATION ${CMAKE_INSTALL_DATADIR}/zova10/python
  COMPONENT development)

# The licence, and the licences of the libraries the installed library links:
# giflib, libjpeg-turbo, libpng and zlib on Linux (Debian's shared libraries);
# on Windows libjpeg-turbo, libpng, zlib and the mingw-w64 runtime, linked in
# statically.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT runtime)
if(WIN32)
  set(ZOVA_NOTICES ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES-windows.txt)
else()
  set(ZOVA_NOTICES ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES-linux.txt)
endif()
install(FILES ${ZOVA_NOTICES} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME THIRD_PARTY_NOTICES.txt COMPONENT runtime)
