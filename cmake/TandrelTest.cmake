include(GoogleTest)

# What every test runs under, whatever the developer's own locale, time zone and display.
set(tandrel_test_environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=UTC")

# tandrel_add_tests(FOLDER LIBS...): one test program per *_test.cpp in FOLDER, and one ctest
# entry per test case in it, named FOLDER/Suite.Case, so that `ctest -R` picks a case.
function(tandrel_add_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp")
  # A system's own tests beside the shared ones: *_windows_test.cpp, *_posix_test.cpp.
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix_test\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows_test\\.cpp$")
  endif()
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME_WE)
    string(REPLACE "/" "_" target "${folder}_${name}")
    add_executable(${target} "${source}")
    target_link_libraries(${target} PRIVATE ${ARGN})
    # Listing the cases starts a GUI test's application, which a loaded machine makes slow.
    gtest_discover_tests(${target} TEST_PREFIX "${folder}/" TEST_LIST ${target}_cases
      NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
    # The discovery's own PROPERTIES would split the environment's list, so the properties
    # are set by a script that ctest reads once the cases are known.
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
    file(WRITE "${script}"
      "if(${target}_cases)\n"
      "  set_tests_properties(\${${target}_cases} PROPERTIES\n"
      "    ENVIRONMENT \"${tandrel_test_environment}\" TIMEOUT 300)\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endforeach()
endfunction()
