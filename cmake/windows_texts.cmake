# The manual page rendered as plain text and the README, both with CR LF line ends.
#   cmake -DMAN=man -DCOL=col -DPAGE=tandrel-cli.1 -DREADME=README-windows.txt -DOUT=dir -P windows_texts.cmake
# col -b takes the overstriking out: bold and underlined letters as plain ones.
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 ${MAN} -l -Tutf8 ${PAGE}
  COMMAND ${COL} -bx
  OUTPUT_VARIABLE manual RESULTS_VARIABLE results
  ENCODING UTF-8)
set(failed 0)
foreach(result IN LISTS results)
  if(NOT result EQUAL 0)
    set(failed ${result})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "The manual page could not be rendered: ${failed}")
endif()
file(READ ${README} readme)
foreach(text manual readme)
  string(REPLACE "\r\n" "\n" ${text} "${${text}}")
  string(REPLACE "\n" "\r\n" ${text} "${${text}}")
endforeach()
file(WRITE ${OUT}/tandrel-cli.txt "${manual}")
file(WRITE ${OUT}/README.txt "${readme}")
