# libZova10.so on Linux: the library and our raster layer in one shared object,
# included from src/CMakeLists.txt once the Zova10 target exists.
#
# - It holds the layer's objects (target zova10_platform), so a host loads one
#   file, which needs nothing beside it but system libraries (giflib,
#   libjpeg-turbo, the C and C++ runtimes): it loads from any prefix by path,
#   through dlopen or ctypes, with no search path set.
# - It exports the library's functions, the Windows names of the layer's
#   public header and the layer's one entry point for the tool's replacing
#   file (cmake/ExportedNames.cmake), in one version node, through
#   a version script; everything else, the C++ internals and the layer's
#   private entry points included, stays local.
# - -Bsymbolic-functions binds the library's calls to its own definitions when
#   it is linked: a host that defines a WriteFile or a MoveFileExW of its own
#   (a porting layer that shims the Windows names, or any file that never
#   includes zova.h) keeps it for itself, and the library's saves still write
#   through ours.
include(${PROJECT_SOURCE_DIR}/cmake/ExportedNames.cmake)

zova_library_names(ZOVA_EXPORTED_LIBRARY_NAMES ${PROJECT_SOURCE_DIR})
zova_platform_names(ZOVA_EXPORTED_PLATFORM_NAMES ${PROJECT_SOURCE_DIR})
set(ZOVA_VERSION_NODE "ZOVA10_${PROJECT_VERSION_MAJOR}")
set(script "${ZOVA_VERSION_NODE} {\n  global:\n")
foreach(name IN LISTS ZOVA_EXPORTED_LIBRARY_NAMES ZOVA_EXPORTED_PLATFORM_NAMES)
  string(APPEND script "    ${name};\n")
endforeach()
string(APPEND script "  local:\n    *;\n};\n")
set(ZOVA_VERSION_SCRIPT ${PROJECT_BINARY_DIR}/generated/libZova10.map)
# Rewritten only when the names change, so an unchanged list relinks nothing.
file(CONFIGURE OUTPUT ${ZOVA_VERSION_SCRIPT} CONTENT "${script}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/include/zova.h ${PROJECT_SOURCE_DIR}/src/platform/include/zova_portable/windows_api.h
  ${PROJECT_SOURCE_DIR}/src/platform/kernel/file_rights.h)

# Linked directly, the object library gives its objects and its own links
# (giflib, libjpeg-turbo).
target_link_libraries(Zova10 PRIVATE zova10_platform)
target_link_options(Zova10 PRIVATE "LINKER:--version-script=${ZOVA_VERSION_SCRIPT}" "LINKER:-Bsymbolic-functions")
set_property(TARGET Zova10 APPEND PROPERTY LINK_DEPENDS ${ZOVA_VERSION_SCRIPT})

# A program of this build that links both the library and the layer's static
# archive (a host's view whose helpers, the tests' support library, name the
# layer) must take every Windows name from libZova10.so: a second copy of the
# layer in the program would keep objects of its own that the library never
# sees. Named as the library's dependency, the archive is placed after it on
# every such link line, where the linker takes nothing from it: each name is
# already defined by the shared object. Hosts of an install see no archive.
target_link_libraries(Zova10 INTERFACE $<BUILD_INTERFACE:zova10_platform_static>)
