# Script mode: cmake -DOUT=<file> -P QuorvelBuildMoment.cmake
# Writes the moment the program is built, in seconds since 1970-01-01 UTC, as the one
# definition of AppBuildMoment::kSecondsSinceEpoch: SOURCE_DATE_EPOCH when the build
# sets it (reproducible builds), else now. The file is rewritten only when its text
# changes, so an unchanged moment recompiles nothing.
if(NOT OUT)
  message(FATAL_ERROR "QuorvelBuildMoment.cmake: OUT is not set")
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: '$ENV{SOURCE_DATE_EPOCH}'")
  endif()
  set(_moment "$ENV{SOURCE_DATE_EPOCH}")
else()
  string(TIMESTAMP _moment "%s" UTC)
endif()
set(_text "// Made by the build (cmake/QuorvelBuildMoment.cmake); not to be edited.\n#include \"app/AppBuildMoment.h\"\n\nconst long long AppBuildMoment::kSecondsSinceEpoch = ${_moment};\n")
set(_old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUT}" "${_text}")
endif()
