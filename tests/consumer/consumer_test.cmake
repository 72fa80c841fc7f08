# The consumer test: installs the built library into a prefix of its own,
# then configures, builds and runs the host project beside this script against
# that prefix through find_package(Zova10), as a user's project would.
#
#   cmake -DZOVA_BINARY_DIR=... -DZOVA_WORK_DIR=... -DZOVA_CONFIG=...
#         -DZOVA_GENERATOR=... -DZOVA_CXX_COMPILER=... [-DZOVA_TOOLCHAIN_FILE=...]
#         [-DZOVA_SANITIZE=...] [-DZOVA_EMULATOR=...] -DZOVA_PICTURE=... -DZOVA_EXPECT=W;H;FRAMES
#         -P consumer_test.cmake
#
# ZOVA_EMULATOR (a list) runs the host where it cannot run itself: Wine for
# the Windows builds.
cmake_minimum_required(VERSION 3.21)

set(prefix ${ZOVA_WORK_DIR}/prefix)
set(build ${ZOVA_WORK_DIR}/build)
file(REMOVE_RECURSE ${ZOVA_WORK_DIR})

function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "consumer test: ${step} failed (${status}):\n${output}")
  endif()
  set(last_output "${output}" PARENT_SCOPE)
endfunction()

run("installing into ${prefix}" ${CMAKE_COMMAND} --install ${ZOVA_BINARY_DIR} --prefix ${prefix} --config ${ZOVA_CONFIG})

set(configure ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${build} -G ${ZOVA_GENERATOR}
  -DCMAKE_BUILD_TYPE=${ZOVA_CONFIG} -DCMAKE_CXX_COMPILER=${ZOVA_CXX_COMPILER})
if(ZOVA_TOOLCHAIN_FILE)
  # A cross toolchain searches its target's root alone; the package is
  # named by its folder.
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${ZOVA_TOOLCHAIN_FILE} -DZova10_DIR=${prefix}/lib/cmake/Zova10)
else()
  list(APPEND configure -DCMAKE_PREFIX_PATH=${prefix})
endif()
if(ZOVA_SANITIZE)
  # A sanitized library needs its runtime loaded first, by the program.
  list(APPEND configure "-DCMAKE_CXX_FLAGS=-fsanitize=${ZOVA_SANITIZE}"
                        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=${ZOVA_SANITIZE}")
endif()
run("configuring the host project" ${configure})
run("building the host project" ${CMAKE_COMMAND} --build ${build} --config ${ZOVA_CONFIG})

find_program(host NAMES zova_consumer zova_consumer.exe PATHS ${build} ${build}/${ZOVA_CONFIG} NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT host)
  message(FATAL_ERROR "consumer test: the host program was not built in ${build}")
endif()
run("running the host" ${ZOVA_EMULATOR} ${host} ${ZOVA_PICTURE} ${ZOVA_EXPECT})
message(STATUS "${last_output}")
