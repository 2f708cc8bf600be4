# tandrel_fixtures: the module image builder and the temporary folder, for the tests, the
# benchmarks and the fuzzer's seeds; and the sample folder that `build.sh start` opens.
file(GLOB fixture_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.h)
list(FILTER fixture_sources EXCLUDE REGEX "_main\\.cpp$")
if(WIN32)
  list(FILTER fixture_sources EXCLUDE REGEX "_posix\\.cpp$")
else()
  list(FILTER fixture_sources EXCLUDE REGEX "_windows\\.cpp$")
endif()
# A build for installing (no tests, benchmarks or fuzzer) makes none of this unless asked for.
if(NOT (TANDREL_TESTS OR TANDREL_BENCH OR TANDREL_FUZZ))
  set(only_when_asked EXCLUDE_FROM_ALL)
else()
  set(samples_by_default ALL)
endif()
add_library(tandrel_fixtures STATIC ${only_when_asked} ${fixture_sources})
target_link_libraries(tandrel_fixtures PUBLIC tandrel_core)
target_include_directories(tandrel_fixtures PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)

if(TANDREL_GUI)
  add_executable(tandrel-make-samples ${only_when_asked} tests/support/make_samples_main.cpp)
  target_link_libraries(tandrel-make-samples PRIVATE tandrel_fixtures)
  set(samples_stamp ${CMAKE_BINARY_DIR}/samples/.made)
  add_custom_command(OUTPUT ${samples_stamp}
    COMMAND tandrel-make-samples ${CMAKE_BINARY_DIR}/samples
    COMMAND ${CMAKE_COMMAND} -E touch ${samples_stamp}
    DEPENDS tandrel-make-samples
    COMMENT "Making the sample modules")
  add_custom_target(samples ${samples_by_default} DEPENDS ${samples_stamp})
endif()
