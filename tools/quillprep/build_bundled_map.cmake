# Builds the bundled "Map Data" folder with quillprep: the streets of the
# TIGER/Line counties in COUNTIES (separated by "|"; the first replaces the
# layer files, the others are appended), the places and the county and state
# boundaries from SOURCES. Run by the build:
#   cmake -DQUILLPREP=... -DMAP_DIR=... -DSOURCES=... -DCOUNTIES=A|B... -DLOG=... [-DSUPPRESSIONS=...] -P build_bundled_map.cmake
file(REMOVE_RECURSE "${MAP_DIR}")
file(MAKE_DIRECTORY "${MAP_DIR}")
file(WRITE "${LOG}" "")
# Under the sanitizers of a test build, leaks of system libraries are not ours.
if(EXISTS "${SUPPRESSIONS}")
  set(ENV{LSAN_OPTIONS} "suppressions=${SUPPRESSIONS}")
endif()

function(quillprep)
  execute_process(COMMAND "${QUILLPREP}" --tiger-dir "${MAP_DIR}/" --data-dir "${MAP_DIR}/" ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
  list(JOIN ARGN " " command)
  file(APPEND "${LOG}" "$ quillprep ${command}\n${out}\n")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "quillprep ${command} failed (${result}); see ${LOG}")
  endif()
endfunction()

string(REPLACE "|" ";" counties "${COUNTIES}")
if(NOT counties)
  message(FATAL_ERROR "build_bundled_map: no county given")
endif()
set(append "")
foreach(county IN LISTS counties)
  quillprep(import-county "${county}" ${append})
  set(append --append)
endforeach()
# Get Points finds each place's county through the index.
quillprep(build-index)
quillprep(get-points "${SOURCES}/Points with Population.txt")
quillprep(county-boundaries "${SOURCES}/county.are" "${SOURCES}/county.geo")
quillprep(build-index)
quillprep(state-boundaries "${SOURCES}/state.are")
