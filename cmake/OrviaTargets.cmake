# Helpers that place every deliverable where the installation expects it.

# An executable of the program directory (ORVIA, orvia-cli).
function(orvia_program target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${ORVIA_PROGRAM_DIR})
endfunction()

# A library loaded by path at run time: no "lib" prefix, the platform suffix, in DIR.
function(orvia_loadable_library target dir)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${dir})
endfunction()

# A GoogleTest executable registered with CTest. Tests run inside Xvfb (see scripts/test.sh).
function(orvia_test target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 30
    DISCOVERY_MODE PRE_TEST)
endfunction()
