# Installs the build into a fresh prefix and runs the installed parsurf once.
# Called by CTest with BUILD_DIR and PREFIX.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
execute_process(COMMAND "${PREFIX}/bin/parsurf" eval 2*pi
  RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "6.2831853071795862\n")
  message(FATAL_ERROR "the installed parsurf: exit ${status}, output '${out}'")
endif()
