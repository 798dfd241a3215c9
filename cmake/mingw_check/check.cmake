# ctest entry: configures and builds the Windows pipeline library (CMakeLists.txt beside
# this file), then checks that every symbol of ours the archive uses is defined in it, the
# one link fault a static library hides (a platform function declared for all systems but
# written only for some). Expects VREK_SOURCE_DIR, VREK_BINARY_DIR, VREK_JSON_INCLUDE and
# VREK_SODIUM_INCLUDE, and VREK_WARNINGS_AS_ERRORS as the host build has it.
set(_here ${CMAKE_CURRENT_LIST_DIR})
set(_build ${VREK_BINARY_DIR}/mingw-check)

find_program(_nm x86_64-w64-mingw32-nm)
find_program(_cxx x86_64-w64-mingw32-g++-posix)
if(NOT _cxx OR NOT _nm)
  message(FATAL_ERROR "no MinGW-w64 cross compiler: install g++-mingw-w64-x86-64-posix (tools/setup.sh does)")
endif()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc})")
  endif()
endfunction()

run("configure" ${CMAKE_COMMAND} -S ${_here} -B ${_build} -G Ninja
  -DCMAKE_TOOLCHAIN_FILE=${_here}/toolchain.cmake -DCMAKE_BUILD_TYPE=
  -DVREK_SOURCE_DIR=${VREK_SOURCE_DIR} -DVREK_JSON_INCLUDE=${VREK_JSON_INCLUDE}
  -DVREK_SODIUM_INCLUDE=${VREK_SODIUM_INCLUDE} -DVREK_CODEC_INCLUDE=${VREK_CODEC_INCLUDE}
  -DVREK_WARNINGS_AS_ERRORS=${VREK_WARNINGS_AS_ERRORS})
run("Windows build of the pipeline" ${CMAKE_COMMAND} --build ${_build} -j 2)

set(_archive ${_build}/libvrek_prepare_windows.a)
execute_process(COMMAND ${_nm} --defined-only ${_archive} OUTPUT_VARIABLE _defined RESULT_VARIABLE rc1)
execute_process(COMMAND ${_nm} --undefined-only ${_archive} OUTPUT_VARIABLE _used RESULT_VARIABLE rc2)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${_archive}")
endif()
# Mangled names of our namespace: "0000000000000010 T _ZN4vrek7prepare..." and "  U _ZN4vrek...".
string(REGEX MATCHALL "[0-9a-f]+ [A-Za-z] _Z[A-Za-z0-9_]*4vrek[A-Za-z0-9_]*" _defined "${_defined}")
list(TRANSFORM _defined REPLACE "^[0-9a-f]+ [A-Za-z] " "")
string(REGEX MATCHALL "U _Z[A-Za-z0-9_]*4vrek[A-Za-z0-9_]*" _used "${_used}")
list(TRANSFORM _used REPLACE "^U " "")
list(REMOVE_DUPLICATES _used)
if(_defined)
  list(REMOVE_ITEM _used ${_defined})
endif()
if(_used)
  execute_process(COMMAND x86_64-w64-mingw32-c++filt ${_used} OUTPUT_VARIABLE _missing)
  message(FATAL_ERROR "used but not defined in the Windows build:\n${_missing}")
endif()
message(STATUS "the pipeline builds for Windows")
