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
  # Under ThreadSanitizer: only the test files in its scope (tests/
  # CMakeLists.txt) and the helpers beside them, labelled "threads".
  set(label)
  if(QM_THREAD_SANITIZE)
    if(NOT DEFINED qm_thread_checked_${name})
      return()
    endif()
    if(NOT qm_thread_checked_${name} STREQUAL "*")
      set(kept)
      foreach(src ${sources})
        get_filename_component(file ${src} NAME_WE)
        file(STRINGS ${src} tests REGEX "^TEST(_F|_P)?\\(")
        if(NOT tests OR file IN_LIST qm_thread_checked_${name})
          list(APPEND kept ${src})
        endif()
      endforeach()
      set(sources ${kept})
    endif()
    set(label LABELS threads)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE qm_program qm_testing GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${QM_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM qm_test_pch)
  # A program may run under a wrapper (the real-window tests under xvfb-run):
  # qm_test_runner_<program name>, set before the folder is added.
  if(DEFINED qm_test_runner_${name})
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${qm_test_runner_${name}}")
  endif()
  # Tests run many programs at once: idle pass threads sleep rather than spin,
  # as they do in the app (scripts/run), or all-core passes stall each other.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OMP_WAIT_POLICY=passive" ${label})
  add_dependencies(${name} qm_bundle)
endfunction()
