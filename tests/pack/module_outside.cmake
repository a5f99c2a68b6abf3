# Builds a hot-update module as a game outside this tree does: with a copy of tarvex_module.cmake and the tree's
# headers, and none of its build settings. Run with -DSOURCE_DIR=<tree> -DWORK=<scratch folder> -DCOMPILER=<c++>.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE_DIR}/cmake/tarvex_module.cmake DESTINATION ${WORK}/game/cmake)
file(COPY ${SOURCE_DIR}/tests/platform/lua/fixtures/test_script.cpp DESTINATION ${WORK}/game)
file(WRITE ${WORK}/game/CMakeLists.txt [[
cmake_minimum_required(VERSION 3.25)
project(Game LANGUAGES CXX)
include(cmake/tarvex_module.cmake)
tarvex_module(TestScript test_script.cpp)
]])
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/game -B ${WORK}/build -G Ninja -DCMAKE_BUILD_TYPE=Release
                        -DCMAKE_CXX_COMPILER=${COMPILER} -DTARVEX_INCLUDE_DIR=${SOURCE_DIR}/src COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS ${WORK}/build/TestScript.so stamp REGEX "Tarvex module interface")
if(NOT stamp)
  message(FATAL_ERROR "The module has no interface stamp, so the client would refuse it.")
endif()
# Every device downloads it, so it ships without the symbol table that only a debugger reads.
file(STRINGS ${WORK}/build/TestScript.so symbol_table REGEX "^\\.symtab$")
if(symbol_table)
  message(FATAL_ERROR "The module keeps its symbol table: tarvex_module did not strip it.")
endif()
