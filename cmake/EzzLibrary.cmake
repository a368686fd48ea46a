# One static library per core folder of src/. None of them uses wxWidgets: every wx file lives
# in src/app, so the core builds and is tested without a display.
function(ezz_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# A GoogleTest program from every *.cpp of a tests/ folder; tests are listed when ctest runs,
# so programs that need a display are only started under Xvfb.
function(ezz_test name dir label)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    EZZ_CORPUS_DIR="${EZZ_CORPUS_DIR}"
    EZZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    EZZ_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(properties LABELS ${label})
  if(label STREQUAL "gui")
    # One display and one keyboard focus: window tests run one at a time, even under ctest -j.
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  # A folder may bound each of its tests in time (EZZ_TEST_TIMEOUT, seconds).
  if(DEFINED EZZ_TEST_TIMEOUT)
    list(APPEND properties TIMEOUT ${EZZ_TEST_TIMEOUT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
  # The thread sanitizer build runs only these, so it builds only these.
  if(label STREQUAL "core")
    if(NOT TARGET ezz_core_tests)
      add_custom_target(ezz_core_tests)
    endif()
    add_dependencies(ezz_core_tests ${name})
  endif()
endfunction()
