# Copies SRC to DST when SRC exists (no pages yet, or npm ci has not run).
if(EXISTS "${SRC}")
  file(COPY "${SRC}/" DESTINATION "${DST}")
endif()
