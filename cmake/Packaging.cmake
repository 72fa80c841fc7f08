# CPack: the Linux packages of an install (scripts/package.sh makes them from
# the "package" preset: the library alone, installed under /usr).
#   zova10-VERSION-linux-ARCH.tar.gz   everything installed, relocatable
#   libzova10-1_VERSION_ARCH.deb       the shared library and the licences
#   libzova10-dev_VERSION_ARCH.deb     headers, CMake package, .pc, Python module
#   zova10-tools_VERSION_ARCH.deb      the zova command, when the build has it
# The Windows distributables are zips made by scripts/windows/package.sh.
if(WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME zova10)
set(CPACK_PACKAGE_VENDOR "The Zova10 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A small picture library: BMP, JPEG and animated GIF pictures as GDI bitmaps")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
if(NOT CPACK_GENERATOR)
  set(CPACK_GENERATOR "TGZ;DEB")
endif()
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" ZOVA_PACKAGE_SYSTEM)
set(CPACK_PACKAGE_FILE_NAME "zova10-${PROJECT_VERSION}-${ZOVA_PACKAGE_SYSTEM}")
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Zova10 developers")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
# Depends: from the libraries the files link (dpkg-shlibdeps): giflib, libjpeg, libstdc++.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libzova10-${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libzova10-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libzova10-${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME zova10-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Zova10 shared library: BMP, JPEG and animated GIF pictures as GDI bitmaps")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "Zova10 headers, CMake package, pkg-config file and Python module")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "The zova command: picture information, conversion, frames and sheets")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
include(CPack)
