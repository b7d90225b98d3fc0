# Copies the files and folders named in LIST (one path under SRC a line, "#"
# starts a comment) from SRC to the same place under DST. Nothing is copied
# when SRC is missing (npm ci has not run); a listed path that is missing
# fails the build, since a page would miss it.
if(NOT EXISTS "${SRC}")
  return()
endif()
file(STRINGS "${LIST}" lines)
foreach(line IN LISTS lines)
  string(STRIP "${line}" path)
  if(path STREQUAL "" OR path MATCHES "^#")
    continue()
  endif()
  if(NOT EXISTS "${SRC}/${path}")
    message(FATAL_ERROR "${SRC}/${path} is missing: run npm ci in web/")
  endif()
  get_filename_component(dir "${DST}/${path}" DIRECTORY)
  if(IS_DIRECTORY "${SRC}/${path}")
    file(COPY "${SRC}/${path}/" DESTINATION "${DST}/${path}")
  else()
    file(COPY "${SRC}/${path}" DESTINATION "${dir}")
  endif()
endforeach()
