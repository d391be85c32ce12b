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

# A GoogleTest executable registered with CTest. Its tests draw on Qt's "offscreen"
# platform, which needs no display; a target whose tests need a real one (OpenGL, the 3D
# view) says NEEDS_DISPLAY and uses the Xvfb server that scripts/test.sh starts.
function(orvia_test target)
  cmake_parse_arguments(PARSE_ARGV 1 TEST "NEEDS_DISPLAY" "" "")
  add_executable(${target} ${TEST_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE GTest::gtest)
  # Tests on the real display also run one at a time: OpenGL under Xvfb gets unreliable
  # when the other tests load both cores.
  if(TEST_NEEDS_DISPLAY)
    set(platform "")
    set(serial TRUE)
  else()
    set(platform "QT_QPA_PLATFORM=offscreen")
    set(serial FALSE)
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "${platform}" RUN_SERIAL ${serial}
    DISCOVERY_TIMEOUT 30
    DISCOVERY_MODE PRE_TEST)
endfunction()
