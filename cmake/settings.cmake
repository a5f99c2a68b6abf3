# Compiler, linker and cache settings that every target shares.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

set(TARVEX_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize takes them")
option(TARVEX_FUZZ "Build the fuzz targets of fuzz/ with clang's libFuzzer" OFF)
option(TARVEX_SHARED_LAYERS "Build each layer as a shared library, so that the test programs share one copy of it" OFF)

add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -ffp-contract=off -pipe)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 reports these falsely inside the standard library once it inlines strings, optionals and variants.
  add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-stringop-overread
                      -Wno-array-bounds)
endif()
# The definitions that hot-update modules share, and tarvex_module, which builds one.
include(${CMAKE_CURRENT_LIST_DIR}/tarvex_module.cmake)
add_compile_definitions(${TARVEX_DEFINITIONS})

if(TARVEX_SANITIZE)
  add_compile_options(-fsanitize=${TARVEX_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${TARVEX_SANITIZE})
endif()
if(TARVEX_FUZZ)
  # Coverage for the fuzzer in every library; only the targets themselves link its main. clang 14 cannot place the data
  # of the function-type check beside a coroutine once coverage is on ("Cannot represent a difference across
  # sections"), so that one check of the undefined-behaviour sanitizer stays out.
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()
if(TARVEX_SANITIZE STREQUAL "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Asio has fences, which the sanitizer cannot follow. It orders its handlers with locks as well.
  add_compile_options(-Wno-tsan)
endif()

find_program(MOLD mold)
if(MOLD)
  add_link_options(-fuse-ld=mold)
endif()
if(TARVEX_SHARED_LAYERS)
  # Every layer is loaded whole, as the programs link it whole when they are static: its registrations must run even
  # where nothing names one of its symbols.
  # One form of code for libraries and programs alike, so that they share the precompiled headers.
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set(CMAKE_CXX_COMPILE_OPTIONS_PIE ${CMAKE_CXX_COMPILE_OPTIONS_PIC})
else()
  add_link_options(-Wl,--as-needed)
endif()
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  # The sanitizers' builds carry line tables; compressed, they take a third of the disk.
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# Paths below the checkout are made relative, so that all checkouts on a machine share one cache.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()
