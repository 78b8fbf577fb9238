# Whether the PDF layer's JPEG 2000 decodes take one turn in the process
# (src/platform/pdflib/routes/PdfJpxTurn.h). MuPDF's OpenJPEG glue keeps the context of
# the decode under way in one global pointer, read by OpenJPEG's allocations only where
# OpenJPEG allocates through the glue's functions (a copy built into the library). The
# configure links a probe as the layer links both libraries (cmake/JpxTurnProbe.c) and
# runs it: where OpenJPEG never reaches the glue's allocation functions, decodes run side
# by side. A probe that cannot be built or run, or that finds the pointer read, keeps the
# turn.
#
# QUORVEL_JPX_TURN: AUTO (the probe decides) or ON (the turn whatever it finds: to
# measure what the turn costs, or for a library the probe misjudges).
set(QUORVEL_JPX_TURN AUTO CACHE STRING "Whether JPEG 2000 decodes take one turn in the process: AUTO or ON")
set_property(CACHE QUORVEL_JPX_TURN PROPERTY STRINGS AUTO ON)

# Sets QV_JPX_TURN (0 or 1) on `target`, which links `archive` (libmupdf.a), `third`
# (libmupdf-third.a) and `libs` (the rest the static library needs), with MuPDF's headers
# in `includes`.
function(quorvel_jpx_turn target archive third libs includes)
  if(NOT QUORVEL_JPX_TURN MATCHES "^(AUTO|ON)$")
    message(FATAL_ERROR "QUORVEL_JPX_TURN is AUTO or ON, not '${QUORVEL_JPX_TURN}'")
  endif()

  # Probed again only when what is linked changes.
  set(_inputs "${archive};${third};${libs}")
  foreach(_f ${archive} ${third})
    file(TIMESTAMP ${_f} _t "%s")
    string(APPEND _inputs ";${_t}")
  endforeach()
  string(SHA256 _key "${_inputs};${CMAKE_C_COMPILER};${CMAKE_C_FLAGS}")
  if(NOT QUORVEL_JPX_PROBED_FOR STREQUAL _key)
    pkg_check_modules(OPENJP2 QUIET libopenjp2)
    set(_found "")
    if(OPENJP2_FOUND)
      set(_dir ${CMAKE_BINARY_DIR}/CMakeFiles/JpxTurnProbe)
      try_run(_ran _built SOURCES ${PROJECT_SOURCE_DIR}/cmake/JpxTurnProbe.c
              CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${includes};${OPENJP2_INCLUDE_DIRS}"
              COMPILE_DEFINITIONS -DFZ_ENABLE_ICC=0
              LINK_LIBRARIES ${archive} ${third} ${libs} -lharfbuzz -pthread
              COMPILE_OUTPUT_VARIABLE _built_text
              RUN_OUTPUT_VARIABLE _found)
      string(STRIP "${_found}" _found)
      if(NOT _built)
        file(WRITE ${_dir}.log "${_built_text}")
        set(_found "not built (${_dir}.log)")
      elseif(NOT _ran STREQUAL "0")
        set(_found "not judged (the probe ended with ${_ran})")
      endif()
    else()
      set(_found "not judged (no libopenjp2 package to build the probe against)")
    endif()
    set(QUORVEL_JPX_PROBED_FOR "${_key}" CACHE INTERNAL "")
    set(QUORVEL_JPX_PROBE_FOUND "${_found}" CACHE INTERNAL "")
  endif()

  set(_found "${QUORVEL_JPX_PROBE_FOUND}")
  if(_found STREQUAL "absent")
    set(_why "MuPDF's OpenJPEG glue defines no allocation functions")
    set(_turn 0)
  elseif(_found STREQUAL "private")
    set(_why "the linked OpenJPEG allocates without MuPDF's glue: its global context pointer is never read")
    set(_turn 0)
  elseif(_found STREQUAL "shared")
    set(_why "the linked OpenJPEG allocates through MuPDF's glue, which reads one global context pointer")
    set(_turn 1)
  else()
    set(_why "the probe of OpenJPEG's allocations was ${_found}")
    set(_turn 1)
  endif()
  if(QUORVEL_JPX_TURN STREQUAL "ON" AND NOT _turn)
    set(_why "QUORVEL_JPX_TURN=ON (${_why})")
    set(_turn 1)
  endif()
  if(_turn)
    message(STATUS "JPEG 2000 decodes: one at a time in the process: ${_why}")
  else()
    message(STATUS "JPEG 2000 decodes: side by side: ${_why}")
  endif()
  target_compile_definitions(${target} PRIVATE QV_JPX_TURN=${_turn})
endfunction()
