# lmx_add_gtest(<name> SOURCES <files...> [POSIX_SOURCES <files...>] [WIN32_SOURCES <files...>]
#               LIBS <targets...>)
# One GoogleTest executable, its tests registered with CTest one by one (with the properties of
# LMX_GTEST_PROPERTIES, where the caller sets it). Names read <component>_<what>_tests
# (exporter_scene_tests, lmxdoc_memory_tests). POSIX_SOURCES and WIN32_SOURCES hold each platform's
# own cases; on Windows the tests see <windows.h> lean and without min and max.
if(LMX_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(lmx_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;POSIX_SOURCES;WIN32_SOURCES;LIBS" ${ARGN})
  if(WIN32)
    add_executable(${name} ${ARG_SOURCES} ${ARG_WIN32_SOURCES})
    target_compile_definitions(${name} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
  else()
    add_executable(${name} ${ARG_SOURCES} ${ARG_POSIX_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} lmx_test_common GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE LMX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES ${LMX_GTEST_PROPERTIES})
endfunction()

# lmx_test_uses_program(<test> <macro> <program target>)
# The test runs a program of the build: the program is built first, and <macro> names it: its full
# path, or on Windows its file name, every program of the Windows build standing in the one folder
# of the tests (LmxTest::builtProgram, tests/common/ChildProcess.h, finds it there).
function(lmx_test_uses_program test macro program)
  add_dependencies(${test} ${program})
  if(WIN32)
    target_compile_definitions(${test} PRIVATE ${macro}="$<TARGET_FILE_NAME:${program}>")
  else()
    target_compile_definitions(${test} PRIVATE ${macro}="$<TARGET_FILE:${program}>")
  endif()
endfunction()
