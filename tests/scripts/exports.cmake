# The shared library must define exactly the functions of its interface
# (tests/exported_names.cmake) and the Windows names of our raster layer's public header
# (windows_api.h, which hosts call next to ours) and the layer's entry point
# for the tool's replacing file (kernel/file_rights.h) as dynamic symbols: nothing
# internal may leak out, nothing may be missing. Run as:
#   cmake -DZOVA_LIBRARY=<path to libZova10.so> -DZOVA_SOURCE_DIR=<source tree> -P exports.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT ZOVA_LIBRARY)
  message(FATAL_ERROR "ZOVA_LIBRARY is not set")
endif()
if(ZOVA_LIBRARY MATCHES "\\.dll$")
  message(STATUS "exports: a Windows build; its exports come from Zova10.def")
  return()
endif()

find_program(ZOVA_NM NAMES nm)
if(NOT ZOVA_NM)
  message(FATAL_ERROR "nm not found")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../exported_names.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ExportedNames.cmake)
zova_platform_names(platform_names ${CMAKE_CURRENT_LIST_DIR}/../..)
set(expected ${ZOVA_EXPORTED_NAMES} ${platform_names})
# What every linker adds to a shared object, whatever it holds.
set(linker_symbols _init _fini _edata _end __bss_start _DYNAMIC _GLOBAL_OFFSET_TABLE_)

execute_process(COMMAND ${ZOVA_NM} -D --defined-only ${ZOVA_LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${ZOVA_LIBRARY}: ${errors}")
endif()

set(defined)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # "<address> <type> <name>", the name possibly carrying a version (name@@V);
  # the version node itself is an absolute symbol of its own name (type A).
  if(line MATCHES "^[0-9a-fA-F]+ A ")
    continue()
  endif()
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^ @]+)")
    set(name "${CMAKE_MATCH_1}")
    if(NOT name IN_LIST linker_symbols)
      list(APPEND defined "${name}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES defined)

set(missing)
foreach(name IN LISTS expected)
  if(NOT name IN_LIST defined)
    list(APPEND missing "${name}")
  endif()
endforeach()
set(extra)
foreach(name IN LISTS defined)
  if(NOT name IN_LIST expected)
    list(APPEND extra "${name}")
  endif()
endforeach()
if(missing OR extra)
  message(FATAL_ERROR "exports of ${ZOVA_LIBRARY}:\n  missing: ${missing}\n  unexpected: ${extra}")
endif()
list(LENGTH defined count)
message(STATUS "exports: the ${count} interface functions, Windows names and layer entry points, and nothing else")
