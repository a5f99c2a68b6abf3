# tarvex_module(<name> <source>...): the hot-update module <name>.so, stripped of what only a debugger reads. It links
# nothing of ours: the program that loads it, which needs ENABLE_EXPORTS, supplies every symbol.
#
# A game outside this tree includes this file from where `cmake --install` put it (lib/cmake/tarvex), or from a copy
# of it. TARVEX_INCLUDE_DIR names the client's headers: found by itself beside an installed or this tree's file, else
# set it to the tree's src/ folder or an installed include/tarvex. Build the module with the compiler that built the
# client, and with headers of the same version: the client refuses a module of another interface version.

set(TARVEX_INCLUDE_DIR "" CACHE PATH "The client's headers, which hot-update modules include")
if(NOT TARVEX_INCLUDE_DIR)
  foreach(candidate ${CMAKE_CURRENT_LIST_DIR}/../src ${CMAKE_CURRENT_LIST_DIR}/../../../include/tarvex)
    if(EXISTS ${candidate}/platform/reflection/module_entry.h)
      get_filename_component(found ${candidate} ABSOLUTE)
      set_property(CACHE TARVEX_INCLUDE_DIR PROPERTY VALUE ${found})
      break()
    endif()
  endforeach()
endif()

# What the client is compiled with, so that the inline code of its headers is the same in a module. The fmt library is
# built with g++, and clang names some of its templates' signatures differently, so that they do not link: other
# compilers take fmt from its headers.
set(TARVEX_DEFINITIONS _GLIBCXX_ASSERTIONS GLM_FORCE_CTOR_INIT _REENTRANT
    $<IF:$<CXX_COMPILER_ID:GNU>,FMT_SHARED,FMT_HEADER_ONLY>)

function(tarvex_module name)
  if(NOT EXISTS ${TARVEX_INCLUDE_DIR}/platform/reflection/module_entry.h)
    message(FATAL_ERROR "tarvex_module: TARVEX_INCLUDE_DIR ('${TARVEX_INCLUDE_DIR}') must name the client's headers: "
                        "its src/ folder, or include/tarvex where it is installed.")
  endif()
  add_library(${name} MODULE ${ARGN})
  target_include_directories(${name} PRIVATE ${TARVEX_INCLUDE_DIR})
  target_compile_features(${name} PRIVATE cxx_std_20)
  target_compile_definitions(${name} PRIVATE ${TARVEX_DEFINITIONS})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_EXTENSIONS OFF)
  # Every device downloads it: without the symbols that only a debugger reads.
  if(CMAKE_STRIP)
    add_custom_command(TARGET ${name} POST_BUILD COMMAND ${CMAKE_STRIP} --strip-unneeded $<TARGET_FILE:${name}> VERBATIM)
  endif()
endfunction()
