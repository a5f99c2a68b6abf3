# How layers and their tests become targets.

include(GoogleTest)

# tarvex_layer(<name> <layer or library>...): the library tarvex_<name> of every source below this folder but main.cpp:
# static, or shared with TARVEX_SHARED_LAYERS.
function(tarvex_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(TARVEX_SHARED_LAYERS)
    add_library(tarvex_${name} SHARED ${sources})
  else()
    add_library(tarvex_${name} STATIC ${sources})
  endif()
  target_include_directories(tarvex_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tarvex_${name} PUBLIC ${ARGN})
  target_precompile_headers(tarvex_${name} REUSE_FROM tarvex_standard_headers)
endfunction()

# tarvex_tests(<name> [THREADED] LINK <target>...): the program <name>_tests of every source below this folder.
# CTest runs each case in a process of its own. THREADED programs also run under the thread sanitizer.
function(tarvex_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg THREADED "" LINK)
  if(TARVEX_SANITIZE STREQUAL "thread" AND NOT arg_THREADED)
    set(skipped EXCLUDE_FROM_ALL)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *_test.cpp *_fixture.cpp)
  add_executable(${name}_tests ${skipped} ${sources})
  target_link_libraries(${name}_tests PRIVATE tarvex_test_support ${arg_LINK})
  target_precompile_headers(${name}_tests REUSE_FROM tarvex_test_headers)
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/bin)
  # The address sanitizer's record of the thread-local blocks of libraries loaded at run time misreads one of those that
  # the GL driver loads: the leak check at the end of a client process then scans an address range that is no memory,
  # and fails. Without that record the leak check still scans every thread's stack and static thread-local storage.
  set(environment "")
  if(TARVEX_SANITIZE MATCHES "address")
    set(environment ENVIRONMENT ASAN_OPTIONS=intercept_tls_get_addr=0)
  endif()
  if(NOT skipped)
    gtest_discover_tests(${name}_tests TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         NO_PRETTY_VALUES PROPERTIES TIMEOUT 180 LABELS ${name} ${environment})
  endif()
endfunction()

# Adds every folder below this one that has a CMakeLists.txt.
function(tarvex_add_folders)
  file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# A target that exists only to own a precompiled header.
function(tarvex_precompiled name)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
  add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
  target_precompile_headers(${name} PRIVATE <standard_headers.h> ${ARGN})
endfunction()

include_directories(${PROJECT_SOURCE_DIR}/cmake)
tarvex_precompiled(tarvex_standard_headers)
tarvex_precompiled(tarvex_test_headers <gtest/gtest.h> <gmock/gmock.h>)
target_link_libraries(tarvex_test_headers PRIVATE GTest::gmock GTest::gtest)


# tarvex_hosts_modules(<program>): links all of every layer into the program and exports it, so that a hot-update module
# may call what the program itself does not.
function(tarvex_hosts_modules program)
  set(layers platform framework resource_runtime script_host network render sdk presentation world script_services boot)
  list(TRANSFORM layers PREPEND tarvex_)
  list(JOIN layers , layers)
  set_target_properties(${program} PROPERTIES ENABLE_EXPORTS ON)
  if(NOT TARVEX_SHARED_LAYERS)
    set_target_properties(${program} PROPERTIES LINK_LIBRARY_OVERRIDE WHOLE_ARCHIVE,${layers})
  endif()
endfunction()
