# A Windows program linked statically imports from the system's own DLLs alone, so that it
# runs copied anywhere with nothing beside it.
#   cmake -DOBJDUMP=objdump -DPROGRAMS="a.exe;b.exe" -P system_dlls.cmake
cmake_minimum_required(VERSION 3.25)
set(system_dlls advapi32 bcrypt comctl32 comdlg32 gdi32 kernel32 msimg32 msvcrt ole32 oleaut32 shell32 shlwapi user32
    uxtheme version)
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} could not read ${program}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
  if(NOT names)
    message(FATAL_ERROR "${program} names no DLL at all: not a program objdump reads")
  endif()
  foreach(line IN LISTS names)
    string(REGEX REPLACE "DLL Name: ([^.]+)\\.[dD][lL][lL].*" "\\1" dll "${line}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST system_dlls)
      message(FATAL_ERROR "${program} needs ${dll}.dll, which Windows does not bring")
    endif()
  endforeach()
endforeach()
