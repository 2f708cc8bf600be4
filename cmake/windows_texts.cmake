# The Windows manual and README as cmd shows them: plain ASCII, which every code page holds,
# with CR LF line ends.
#   cmake -DMANUAL=tandrel-cli-windows.txt -DREADME=README-windows.txt -DOUT=dir -P windows_texts.cmake
foreach(pair "MANUAL;tandrel-cli.txt" "README;README.txt")
  list(GET pair 0 source)
  list(GET pair 1 name)
  file(READ ${${source}} hex HEX)
  # One byte a pair of digits: any from 80 up is outside ASCII.
  string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
  if(bytes MATCHES "[89a-f][0-9a-f] ")
    message(FATAL_ERROR "${${source}} holds a byte outside ASCII, which cmd would show garbled")
  endif()
  file(READ ${${source}} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${OUT}/${name} "${text}")
endforeach()
