# The headers a host compiles against, and the target that offers them.
#
# ZOVA_PUBLIC_HEADERS is the one list of what `cmake --install` puts under
# include/ (cmake/Install.cmake installs from it). The build tree gets the same
# layout in public-include/, as links to the sources, and zova10_host_api, the
# include path and link line every host receives through Zova10, offers that
# folder alone. So a program of this project that links Zova10 (tools/) sees
# exactly what an installed host sees: a header it needs that is not
# installed fails this build, not a user's.
#
# The headers:
# - zova.h, the interface, and zova_version.h, its version macros;
# - zova_platform.h, which gives the Windows names the interface is written
#   in (the system's <windows.h>, or elsewhere zova_portable/windows_api.h, our
#   raster layer's declarations, which libZova10.so implements and exports);
# - zova_gdi_guards.h, the library's own owners of device contexts, GDI
#   objects and selections. It is header-only and needs nothing but the names
#   above, so a host draws with the same owners the library uses, and there is
#   one copy of them.
#
# Links, not copies: a test program sees both this folder and the library's
# internal one, and with links both names lead to one file, which #pragma once
# then includes once.

# zova_version.h, the version macros zova.h gives, is written from the
# project's version into the build tree.
set(ZOVA_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated-include)
configure_file(${PROJECT_SOURCE_DIR}/cmake/zova_version.h.in ${ZOVA_GENERATED_INCLUDE_DIR}/zova_version.h @ONLY)

# Entries "SOURCE|INSTALLED": the file (in the source tree, or an absolute
# path) and its name under include/.
set(ZOVA_PUBLIC_HEADERS
  "include/zova.h|zova.h"
  "${ZOVA_GENERATED_INCLUDE_DIR}/zova_version.h|zova_version.h"
  "src/platform/include/zova_platform.h|zova_platform.h"
  "src/platform/include/zova_gdi_guards.h|zova_gdi_guards.h")
if(NOT WIN32)
  list(APPEND ZOVA_PUBLIC_HEADERS
    "src/platform/include/zova_portable/windows_api.h|zova_portable/windows_api.h")
endif()

set(ZOVA_PUBLIC_INCLUDE_DIR ${PROJECT_BINARY_DIR}/public-include)
# Made afresh, so a header taken off the list is gone from the build too.
file(REMOVE_RECURSE ${ZOVA_PUBLIC_INCLUDE_DIR})
foreach(entry IN LISTS ZOVA_PUBLIC_HEADERS)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 source)
  list(GET parts 1 installed)
  get_filename_component(folder ${ZOVA_PUBLIC_INCLUDE_DIR}/${installed} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  if(NOT IS_ABSOLUTE "${source}")
    set(source ${PROJECT_SOURCE_DIR}/${source})
  endif()
  file(CREATE_LINK ${source} ${ZOVA_PUBLIC_INCLUDE_DIR}/${installed} SYMBOLIC COPY_ON_ERROR)
endforeach()

# Installed as Zova10::zova10_platform_api, the name hosts' packages have
# always carried.
add_library(zova10_host_api INTERFACE)
set_target_properties(zova10_host_api PROPERTIES EXPORT_NAME zova10_platform_api)
target_include_directories(zova10_host_api INTERFACE
  $<BUILD_INTERFACE:${ZOVA_PUBLIC_INCLUDE_DIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
if(WIN32)
  target_link_libraries(zova10_host_api INTERFACE gdi32 msimg32 user32 kernel32)
endif()
# Elsewhere libZova10.so itself exports our raster layer's names: the library
# and its hosts share one set of objects.
