# cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
# Installs the build into an empty prefix and checks that the install manifest names every file
# written, that the desktop's files are all there, and that the desktop entry, the metainfo and
# the manual pages pass their own tools' checks.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()

file(STRINGS "${BUILD_DIR}/install_manifest.txt" listed)
file(GLOB_RECURSE written LIST_DIRECTORIES false "${PREFIX}/*")
list(SORT listed)
list(SORT written)
if(NOT listed STREQUAL written)
  set(unlisted ${written})
  list(REMOVE_ITEM unlisted ${listed})
  message(FATAL_ERROR "install_manifest.txt lists ${listed}\nbut the install wrote ${written}\n"
    "not listed: ${unlisted}")
endif()

set(expected bin/tandrel bin/tandrel-cli share/tandrel/tandrel.hlp share/applications/tandrel.desktop
  share/metainfo/org.tandrel.Tandrel.metainfo.xml share/icons/hicolor/scalable/apps/tandrel.svg
  share/man/man1/tandrel.1 share/man/man1/tandrel-cli.1)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/tandrel.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

function(check_tool)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(failed)
    message(FATAL_ERROR "${ARGN}:\n${out}${err}")
  endif()
  set(tool_output "${out}" PARENT_SCOPE)
  set(tool_errors "${err}" PARENT_SCOPE)
endfunction()

check_tool(desktop-file-validate "${PREFIX}/share/applications/tandrel.desktop")
if(tool_output OR tool_errors)
  message(FATAL_ERROR "desktop-file-validate:\n${tool_output}${tool_errors}")
endif()
file(STRINGS "${PREFIX}/share/applications/tandrel.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"${PREFIX}/bin/tandrel\" %f")
  message(FATAL_ERROR "the desktop entry starts ${exec}")
endif()
check_tool(appstreamcli validate --no-net "${PREFIX}/share/metainfo/org.tandrel.Tandrel.metainfo.xml")
foreach(page tandrel tandrel-cli)
  check_tool(env MANWIDTH=80 man --warnings -l "${PREFIX}/share/man/man1/${page}.1")
  if(tool_errors OR NOT tool_output MATCHES "SEE ALSO")
    message(FATAL_ERROR "${page}(1) does not render cleanly:\n${tool_errors}")
  endif()
endforeach()
