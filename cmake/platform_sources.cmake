# Keeps the sources that belong to the system being built for. Windows-only files live in a
# win/ folder; the POSIX-only files are named below.
set(PELLIX_POSIX_ONLY_SOURCES
  directory_listing.cpp
  file_replace.cpp
  file_status.cpp
  inotify_watch_backend.cpp
  inotify_watch_backend_test.cpp
  freedesktop_trash_test.cpp)

function(pellix_select_platform_sources var)
  set(kept)
  foreach(file IN LISTS ${var})
    get_filename_component(name ${file} NAME)
    get_filename_component(folder ${file} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    if(folder STREQUAL "win")
      if(NOT WIN32)
        continue()
      endif()
    elseif(WIN32 AND name IN_LIST PELLIX_POSIX_ONLY_SOURCES)
      continue()
    endif()
    list(APPEND kept ${file})
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()
