# Zova10.dll must export exactly the twenty-three interface functions, under their
# plain names with ordinals 1 to 28, and import nothing but the system's own
# DLLs (the C and C++ runtimes are linked in, so no libstdc++, libgcc or
# winpthread DLL may be needed). Prints both tables.
#   cmake -DZOVA_LIBRARY=<Zova10.dll> -DZOVA_OBJDUMP=<target objdump> -P dll_exports.cmake
cmake_minimum_required(VERSION 3.20)
foreach(variable ZOVA_LIBRARY ZOVA_OBJDUMP)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

# Ordinal order: ordinal N is the Nth name.
include(${CMAKE_CURRENT_LIST_DIR}/../exported_names.cmake)
set(expected ${ZOVA_EXPORTED_NAMES})
# DLLs every Windows installation has; compared without case.
set(system_dlls kernel32.dll user32.dll gdi32.dll msimg32.dll msvcrt.dll advapi32.dll ole32.dll oleaut32.dll
  shell32.dll ntdll.dll)

execute_process(COMMAND ${ZOVA_OBJDUMP} -p ${ZOVA_LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${ZOVA_LIBRARY}: ${errors}")
endif()

# objdump -p, the parts read here:
#   DLL Name: KERNEL32.dll                       one line per imported DLL
#   Ordinal Base 1
#   Export Address Table -- Ordinal Base 1
#   	[   0] +base[   1] 67c0 Export RVA         one line per exported address
#   [Ordinal/Name Pointer] Table
#   	[   0] HZOVAFromHBITMAP                   index into the address table,
#                                                 i.e. ordinal minus the base
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(section "")
set(base "")
set(imports)
set(addresses 0)
set(names)
set(failures)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    string(STRIP "${CMAKE_MATCH_1}" dll)
    list(APPEND imports "${dll}")
  elseif(line MATCHES "^Ordinal Base[ \t]+([0-9]+)")
    set(base "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Export Address Table --")
    set(section addresses)
  elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(section names)
  elseif(line STREQUAL "")
    set(section "")
  elseif(section STREQUAL "addresses" AND line MATCHES "^[ \t]*\\[ *[0-9]+\\]")
    math(EXPR addresses "${addresses} + 1")
  elseif(section STREQUAL "names" AND line MATCHES "^[ \t]*\\[ *([0-9]+)\\] (\\+base\\[ *([0-9]+)\\] )?(.+)$")
    if(CMAKE_MATCH_3)
      set(ordinal "${CMAKE_MATCH_3}")
    else()
      math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
    endif()
    string(STRIP "${CMAKE_MATCH_4}" name)
    list(APPEND names "${ordinal}:${name}")
  endif()
endforeach()

message(STATUS "exports of ${ZOVA_LIBRARY} (ordinal:name): ${names}")
message(STATUS "imports: ${imports}")

if(base STREQUAL "")
  list(APPEND failures "no export table")
endif()
set(wanted)
set(ordinal 1)
foreach(name IN LISTS expected)
  list(APPEND wanted "${ordinal}:${name}")
  math(EXPR ordinal "${ordinal} + 1")
endforeach()
list(SORT names COMPARE NATURAL)
if(NOT names STREQUAL wanted)
  string(REPLACE ";" " " have "${names}")
  string(REPLACE ";" " " want "${wanted}")
  list(APPEND failures "named exports\n    have ${have}\n    want ${want}")
endif()
list(LENGTH expected count)
if(NOT addresses EQUAL count)
  list(APPEND failures "${addresses} exported addresses, want ${count} (exports by ordinal only?)")
endif()

foreach(dll IN LISTS imports)
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system_dlls)
    list(APPEND failures "imports ${dll}, which is not a system DLL")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "Zova10.dll:\n  ${failures}")
endif()
message(STATUS "Zova10.dll: the ${count} functions at ordinals 1 to ${count}, system imports only")
