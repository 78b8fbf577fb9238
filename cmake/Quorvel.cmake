# Shared build helpers.

# MuPDF is linked once, into the shared PDF layer (see src/platform/pdflib).
# Debian's library is built without ICC; the headers must agree or fz_context
# changes layout under our feet.
function(quorvel_link_mupdf target)
  pkg_check_modules(MUPDF REQUIRED mupdf)
  execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --libs --static mupdf
                  OUTPUT_VARIABLE _mupdf_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(_mupdf_libs UNIX_COMMAND "${_mupdf_libs}")
  target_compile_definitions(${target} PUBLIC FZ_ENABLE_ICC=0)
  target_include_directories(${target} SYSTEM PRIVATE ${MUPDF_INCLUDE_DIRS})
  target_link_libraries(${target} PRIVATE ${_mupdf_libs} harfbuzz Threads::Threads)
endfunction()

# The sources of the calling folder and its subfolders, leaving out every subfolder
# that is a target of its own (has its own CMakeLists.txt).
function(quorvel_collect_sources out)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE _lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(l ${_lists})
    get_filename_component(_d ${l} DIRECTORY)
    list(FILTER _src EXCLUDE REGEX "^${_d}/")
  endforeach()
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# quorvel_library(<name> [SHARED] DEPS <targets...>)
# A library from every source below the calling folder (subfolder targets excepted).
function(quorvel_library name)
  cmake_parse_arguments(Q "SHARED" "" "DEPS" ${ARGN})
  quorvel_collect_sources(_src)
  if(Q_SHARED)
    add_library(${name} SHARED ${_src})
  else()
    add_library(${name} STATIC ${_src})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${Q_DEPS})
endfunction()

# quorvel_test(<name> [TSAN] DEPS <targets...>)
# A GoogleTest program from every source below the calling folder (subfolder targets
# excepted); its tests are
# registered one by one with ctest. GUI tests run on the offscreen platform, and the
# test main sets QUORVEL_TEST=1 (a list-valued ENVIRONMENT does not survive test discovery).
# TSAN labels the program's tests "tsan": CI runs those again under ThreadSanitizer.
function(quorvel_test name)
  cmake_parse_arguments(Q "TSAN" "" "DEPS" ${ARGN})
  set(_labels "")
  if(Q_TSAN)
    set(_labels LABELS tsan)
  endif()
  quorvel_collect_sources(_src)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE qv_testmain ${Q_DEPS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${_labels}
    DISCOVERY_TIMEOUT 60)
endfunction()
