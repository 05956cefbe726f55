include(GoogleTest)

# One test program per folder of tests/: every .cpp in the folder (not below it)
# becomes part of test_<folder path with underscores>, linked against the whole
# program and the headless harness.
function(qm_add_test_folder dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" name "test_${rel}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE qm_app qm_testing GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
  add_dependencies(${name} qm_bundle)
endfunction()
