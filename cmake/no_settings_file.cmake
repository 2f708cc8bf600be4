# cmake -DFOLDERS=a;b -P no_settings_file.cmake: fails, naming them, if settings files stand in
# the folders, and removes them so that the next run starts clean.
foreach(folder IN LISTS FOLDERS)
  file(GLOB found "${folder}/*.INI")
  list(APPEND left ${found})
endforeach()
if(left)
  file(REMOVE ${left})
  list(JOIN left "\n  " names)
  message(FATAL_ERROR "a settings file was left beside a program:\n  ${names}")
endif()
