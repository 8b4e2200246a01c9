# Builds the bundled "Map Data" folder with quillprep: the streets of the
# TIGER/Line county in TIGER (when it is there), the places and the county
# and state boundaries from SOURCES. Run by the build:
#   cmake -DQUILLPREP=... -DMAP_DIR=... -DSOURCES=... -DTIGER=... -DLOG=... [-DSUPPRESSIONS=...] -P build_bundled_map.cmake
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
  file(APPEND "${LOG}" "$ quillprep ${ARGN}\n${out}\n")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "quillprep ${ARGN} failed (${result}); see ${LOG}")
  endif()
endfunction()

set(county "${TIGER}/TGR11001.RT1")
if(EXISTS "${county}")
  quillprep(import-county "${county}")
  quillprep(build-index)
  quillprep(get-points "${SOURCES}/Points with Population.txt")
  quillprep(county-boundaries "${SOURCES}/county.are" "${SOURCES}/county.geo")
else()
  message(STATUS "Bundled map: no TIGER/Line county at ${TIGER}; the map gets no streets and no places")
  foreach(k RANGE 1 7)
    file(WRITE "${MAP_DIR}/TigerA${k}.binary" "")
  endforeach()
  file(WRITE "${MAP_DIR}/Points.binary" "")
endif()
quillprep(build-index)
quillprep(state-boundaries "${SOURCES}/state.are")
