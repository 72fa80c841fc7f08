# The packaging tests' shared steps (included by their scripts).

# zova_step(WHAT COMMAND...): runs the command, fails the test with its output
# when it fails; the output is left in zova_step_output.
function(zova_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${ARGN}\n${output}")
  endif()
  set(zova_step_output "${output}" PARENT_SCOPE)
endfunction()

# zova_run_unaided(WHAT COMMAND...): a step run with no library search path of
# its own, as a user's shell would run it.
function(zova_run_unaided what)
  zova_step("${what}" ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=ZOVA10_LIBRARY ${ARGN})
  set(zova_step_output "${zova_step_output}" PARENT_SCOPE)
endfunction()

# zova_pkg_config(OUT PC_DIR ARGS...): pkg-config's answer for zova10 from
# the .pc files of PC_DIR alone, as a list of flags.
function(zova_pkg_config out pc_dir)
  find_program(ZOVA_PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${pc_dir} --unset=PKG_CONFIG_PATH
    ${ZOVA_PKG_CONFIG} ${ARGN} zova10
    RESULT_VARIABLE status OUTPUT_VARIABLE flags ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config ${ARGN} zova10 in ${pc_dir} failed: ${errors}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

# zova_build_standard_host(OUT COMPILER LANGUAGE STANDARD PC_DIR RUNPATH WORK):
# compiles hosts/standard_host.c as LANGUAGE (c or c++) in STANDARD against
# pkg-config's flags, warnings as errors, linked with a run path only.
function(zova_build_standard_host out compiler language standard pc_dir runpath work)
  zova_pkg_config(cflags ${pc_dir} --cflags)
  zova_pkg_config(libs ${pc_dir} --libs)
  set(program ${work}/standard_host_${standard})
  zova_step("compiling the host as ${standard}" ${compiler} -x ${language} -std=${standard}
    -pedantic-errors -Wall -Wextra -Werror ${ZOVA_HOST_FLAGS} ${cflags}
    ${CMAKE_CURRENT_LIST_DIR}/hosts/standard_host.c -x none -o ${program} ${libs} -Wl,-rpath,${runpath})
  set(${out} ${program} PARENT_SCOPE)
endfunction()
