include(GoogleTest)

# What every test runs under, whatever the developer's own locale and time zone (the GUI
# tests' main picks the offscreen display, support/offscreen.h).
set(tandrel_test_environment "LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=UTC")

# The program that tests FOLDER/NAME_test.cpp.
function(tandrel_test_target out folder name)
  string(REPLACE "/" "_" target "${folder}_${name}_test")
  set(${out} ${target} PARENT_SCOPE)
endfunction()

# tandrel_add_tests(FOLDER LIBS lib... [DEPENDS target...] [DEFINITIONS def...]): one test
# program per *_test.cpp in FOLDER, linked with LIBS, built after DEPENDS, and one ctest
# entry per test case in it, named FOLDER/Suite.Case, so that `ctest -R` picks a case.
function(tandrel_add_tests folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBS;DEPENDS;DEFINITIONS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_LIBS)
    message(FATAL_ERROR "tandrel_add_tests(${folder}): give LIBS, and only LIBS, DEPENDS, DEFINITIONS")
  endif()
  set_property(GLOBAL APPEND PROPERTY tandrel_test_folders "${folder}")
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp")
  # A system's own tests beside the shared ones: *_windows_test.cpp, *_posix_test.cpp.
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix_test\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows_test\\.cpp$")
  endif()
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME_WE)
    string(REGEX REPLACE "_test$" "" name "${name}")
    tandrel_test_target(target "${folder}" "${name}")
    add_executable(${target} "${source}")
    target_link_libraries(${target} PRIVATE ${arg_LIBS})
    if(arg_DEPENDS)
      add_dependencies(${target} ${arg_DEPENDS})
    endif()
    target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
    # Listing the cases starts a GUI test's application, which a loaded machine makes slow.
    gtest_discover_tests(${target} TEST_PREFIX "${folder}/" TEST_LIST ${target}_cases
      NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
    # The discovery's own PROPERTIES would split the environment's list, so the properties
    # are set by a script that ctest reads once the cases are known.
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
    file(WRITE "${script}"
      "if(${target}_cases)\n"
      "  set_tests_properties(\${${target}_cases} PROPERTIES\n"
      "    ENVIRONMENT \"${tandrel_test_environment}\" TIMEOUT 300\n"
      "    FIXTURES_REQUIRED tandrel_program_folders)\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endforeach()
endfunction()

# After the tests, whichever ran: none left a settings file beside a test or benchmark program
# (a program's settings file is named after it, in its folder).
function(tandrel_check_no_settings_file)
  set(test support/NoSettingsFileIsLeftBesideAProgram)
  add_test(NAME ${test} COMMAND ${CMAKE_COMMAND}
    "-DFOLDERS=${CMAKE_BINARY_DIR}/tests;${CMAKE_BINARY_DIR}/bench"
    -P ${PROJECT_SOURCE_DIR}/cmake/no_settings_file.cmake)
  set_tests_properties(${test} PROPERTIES FIXTURES_CLEANUP tandrel_program_folders)
endfunction()

# A folder of tests that no line registers would be skipped in silence; say so instead.
# SKIPPED lists the folders that a configuration leaves out on purpose.
function(tandrel_check_test_folders)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "SKIPPED")
  get_property(registered GLOBAL PROPERTY tandrel_test_folders)
  file(GLOB_RECURSE tests RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  foreach(test IN LISTS tests)
    get_filename_component(folder "${test}" DIRECTORY)
    if(NOT folder IN_LIST registered AND NOT folder IN_LIST arg_SKIPPED)
      message(FATAL_ERROR "tests/${test}: its folder has no tandrel_add_tests line in tests/CMakeLists.txt")
    endif()
  endforeach()
endfunction()
