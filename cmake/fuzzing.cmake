# libFuzzer builds (TANDREL_FUZZ, see .ci/fuzz). Every target gets the coverage instrumentation
# the fuzzer steers by; tandrel_add_fuzzer adds libFuzzer's main to a fuzz target.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TANDREL_FUZZ needs clang's libFuzzer; configure with -DCMAKE_CXX_COMPILER=clang++ "
    "(this compiler is ${CMAKE_CXX_COMPILER_ID})")
endif()

add_compile_options(-fsanitize=fuzzer-no-link)
add_link_options(-fsanitize=fuzzer-no-link)

# tandrel_add_fuzzer(NAME SOURCE LIBS...)
function(tandrel_add_fuzzer name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
