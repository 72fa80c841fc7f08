# Installs the library, its public headers, a CMake package (find_package(Zova10)
# gives Zova10::Zova10) and a pkg-config file.
include(CMakePackageConfigHelpers)

# zova10_host_api is exported as zova10_platform_api (cmake/PublicHeaders.cmake).
# On Linux libZova10.so holds our raster layer too (cmake/SharedLibraryExports.cmake).
set(ZOVA_INSTALL_TARGETS Zova10 zova10_host_api)

install(TARGETS ${ZOVA_INSTALL_TARGETS} EXPORT Zova10Targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The headers of cmake/PublicHeaders.cmake, each where a host includes it from.
foreach(entry IN LISTS ZOVA_PUBLIC_HEADERS)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 source)
  list(GET parts 1 installed)
  get_filename_component(folder ${installed} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${source} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
endforeach()

install(EXPORT Zova10Targets NAMESPACE Zova10:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zova10)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/Zova10Config.cmake
  "include(\${CMAKE_CURRENT_LIST_DIR}/Zova10Targets.cmake)\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/Zova10ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/Zova10Config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/Zova10ConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zova10)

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
  set(ZOVA_PC_LIBS "-lZova10 -lgdi32 -luser32")
else()
  set(ZOVA_PC_LIBS "-lZova10")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/zova10.pc.in ${CMAKE_CURRENT_BINARY_DIR}/zova10.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zova10.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
