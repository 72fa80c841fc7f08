# The names a host of libZova10.so may call, read from the headers that
# declare them, so that the list cannot drift from what the headers offer:
# - the library's functions: every ZOVA_EXPORT declaration of include/zova.h;
# - the Windows names of our raster layer: every ZOVA_PLATFORM_API declaration
#   of src/platform/include/zova_portable/windows_api.h (functions and the two
#   interface identifiers);
# - the layer's entry points for the programs of this build that host the
#   shared library and link a helper of the layer beside it (the tool's
#   replacing file): every `extern "C" ZOVA_PLATFORM_API` declaration of
#   src/platform/kernel/file_rights.h. No installed header declares them.
# Used to write the library's version script (src/CMakeLists.txt) and by the
# check of its dynamic symbols (tests/scripts/exports.cmake).

# zova_declared_names(OUT HEADER MARKER): the names declared after MARKER at
# the start of a line, each the identifier before the "(" of a function or
# the ";" of an object.
function(zova_declared_names out header marker)
  file(STRINGS ${header} lines REGEX "^${marker} ")
  set(names)
  foreach(line IN LISTS lines)
    # if() evaluates both sides of an OR, so the two forms are tried apart.
    if(line MATCHES "([A-Za-z_][A-Za-z_0-9]*)[ \t]*\\(")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "([A-Za-z_][A-Za-z_0-9]*)[ \t]*;")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# zova_library_names(OUT SOURCE_DIR) and zova_platform_names(OUT SOURCE_DIR).
function(zova_library_names out source_dir)
  zova_declared_names(names ${source_dir}/include/zova.h ZOVA_EXPORT)
  set(${out} ${names} PARENT_SCOPE)
endfunction()
function(zova_platform_names out source_dir)
  zova_declared_names(names ${source_dir}/src/platform/include/zova_portable/windows_api.h ZOVA_PLATFORM_API)
  zova_declared_names(helpers ${source_dir}/src/platform/kernel/file_rights.h "extern \"C\" ZOVA_PLATFORM_API")
  set(${out} ${names} ${helpers} PARENT_SCOPE)
endfunction()
