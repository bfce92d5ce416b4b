# One library per source folder.
#
#   ql_library(<target> [SHARED] [FP_STRICT] [RECURSE] [OUTPUT_NAME <name>]
#              [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
#
# Sources are the folder's *.cpp files (RECURSE: its sub folders' too), tests
# (*_test.cpp) excepted. A SHARED library is installed with the tool. A folder without sources yet is an INTERFACE library.
# The tests of the folder form one program, <target>_tests, run by ctest.
function(ql_library target)
  cmake_parse_arguments(QL "SHARED;FP_STRICT;RECURSE" "OUTPUT_NAME" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  if(QL_RECURSE)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  set(sources "")
  set(tests "")
  foreach(f IN LISTS all)
    if(f MATCHES "_test\\.cpp$")
      list(APPEND tests ${f})
    elseif(f MATCHES "/testdata/" OR f MATCHES "_testlib\\.cpp$")
      # helpers built by the tests themselves
    else()
      list(APPEND sources ${f})
    endif()
  endforeach()

  if(sources)
    if(QL_SHARED)
      add_library(${target} SHARED ${sources})
      # Shared libraries are what the tool and the module load: installed
      # beside them.
      install(TARGETS ${target} LIBRARY DESTINATION ${QL_INSTALL_DIR})
    else()
      add_library(${target} STATIC ${sources})
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${QL_DEPS} PRIVATE ql_warnings ${QL_PRIVATE_DEPS})
    if(QL_FP_STRICT)
      target_link_libraries(${target} PUBLIC ql_fp_strict)
    endif()
    if(QL_OUTPUT_NAME)
      set_target_properties(${target} PROPERTIES OUTPUT_NAME ${QL_OUTPUT_NAME} PREFIX "")
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${QL_DEPS} ${QL_PRIVATE_DEPS})
  endif()

  if(QL_TESTS AND tests)
    add_executable(${target}_tests ${tests})
    target_link_libraries(${target}_tests PRIVATE ${target} ${QL_TEST_DEPS} ql_warnings ql_test_warnings
                          GTest::gtest GTest::gmock GTest::gtest_main)
    if(QL_FP_STRICT)
      target_link_libraries(${target}_tests PRIVATE ql_fp_strict)
    endif()
    # GoogleTest's headers are most of what a test file compiles.
    target_precompile_headers(${target}_tests PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
    target_compile_definitions(${target}_tests PRIVATE
      QL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # A case is named by its generator or its number, never by its bytes.
    gtest_discover_tests(${target}_tests
      NO_PRETTY_VALUES
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QL_TEST_ROOT=${CMAKE_BINARY_DIR}/testroot")
  endif()
endfunction()
