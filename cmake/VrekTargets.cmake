# Shared helpers for the folders' CMakeLists: sources are globbed so that adding a
# file never means editing a list another folder owns.

# One static library per layer, from every .cpp/.h below the calling folder (main.cpp
# excepted), linked to the layers below it. The include check keeps the sources to the
# same order.
function(vrek_add_layer name)
  cmake_parse_arguments(L "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${_sources})
  target_link_libraries(${name} PUBLIC vrek_launcher_settings ${L_LINKS})
endfunction()

# A GoogleTest executable for the pipeline side (no Qt); each test becomes a ctest entry,
# named after its executable like the Qt tests ("prepare_process.RunCommand.…").
function(vrek_add_gtest name)
  add_executable(${name} ${ARGN})
  string(REGEX REPLACE "_test$" "" _prefix ${name})
  target_link_libraries(${name} PRIVATE vrek::prepare GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    VREK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VREK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${_prefix}."
    PROPERTIES TIMEOUT 600)
endfunction()

# A Qt Test executable for the launcher side, run on the offscreen platform.
function(vrek_add_qtest name)
  # A source of its own, not in the support library, so that the linker keeps its start-up hook.
  add_executable(${name} ${ARGN} ${PROJECT_SOURCE_DIR}/tests/support/source_language.cpp)
  target_link_libraries(${name} PRIVATE vrek_test_support)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu"
    TIMEOUT 600)
endfunction()

# A libFuzzer target; the test run gives it a short bounded time over its seed corpus.
# Sources are compiled into the fuzzer itself so that they carry the instrumentation.
function(vrek_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT VREK_BUILD_FUZZERS OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set(_work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
      sh -c "mkdir -p '${_work}' && exec \"$0\" -max_total_time=${F_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 '${_work}' '${F_CORPUS}'" $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS fuzz
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
