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
# that is a target of its own (has its own CMakeLists.txt). Paths are compared as
# plain text: a checkout may live under a path with regex characters ("c++").
function(quorvel_collect_sources out)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE _lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(_own "")
  foreach(f ${_src})
    set(_inner FALSE)
    foreach(l ${_lists})
      get_filename_component(_d ${l} DIRECTORY)
      string(FIND "${f}" "${_d}/" _at)
      if(_at EQUAL 0)
        set(_inner TRUE)
        break()
      endif()
    endforeach()
    if(NOT _inner)
      list(APPEND _own ${f})
    endif()
  endforeach()
  set(${out} ${_own} PARENT_SCOPE)
endfunction()

# quorvel_add_folders(<folder>... [NOT_YET <folder>...])
# Adds the listed subfolders in order. Each must hold a CMakeLists.txt: one that is
# lost or misspelt stops the configuration with its name rather than dropping its
# library or tests unseen. The folders after NOT_YET are still to be built; they are
# added as soon as they have a CMakeLists.txt, and skipped without a word till then.
function(quorvel_add_folders)
  cmake_parse_arguments(Q "" "" "NOT_YET" ${ARGN})
  foreach(dir ${Q_UNPARSED_ARGUMENTS})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    elseif(dir IN_LIST Q_NOT_YET)
      message(VERBOSE "${CMAKE_CURRENT_SOURCE_DIR}/${dir}: not built yet")
    else()
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} is listed but has no CMakeLists.txt")
    endif()
  endforeach()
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

# quorvel_linked_libraries(<out> <target>)
# The project's own libraries that target links, directly or through others.
function(quorvel_linked_libraries out target)
  set(_found "")
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    get_target_property(_links ${_t} LINK_LIBRARIES)
    foreach(_l IN LISTS _links)
      if(NOT TARGET "${_l}" OR "${_l}" IN_LIST _found)
        continue()
      endif()
      get_target_property(_imported ${_l} IMPORTED)
      get_target_property(_type ${_l} TYPE)
      if(NOT _imported AND _type MATCHES "^(STATIC|SHARED)_LIBRARY$")
        list(APPEND _found ${_l})
        list(APPEND _todo ${_l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# The test programs' shared precompiled headers (tests/support).
function(quorvel_use_test_pch target)
  target_link_libraries(${target} PRIVATE qv_testpch)
  target_precompile_headers(${target} REUSE_FROM qv_testpch)
endfunction()

# quorvel_test(<name> [TSAN] DEPS <targets...>)
# A GoogleTest program from every source below the calling folder (subfolder targets
# excepted); its tests are
# registered one by one with ctest. GUI tests run on the offscreen platform, and the
# test main sets QUORVEL_TEST=1 (a list-valued ENVIRONMENT does not survive test discovery).
# TSAN labels the program's tests "tsan": CI runs those again under ThreadSanitizer,
# building only them (the target "tsan_tests").
function(quorvel_test name)
  cmake_parse_arguments(Q "TSAN" "" "DEPS" ${ARGN})
  set(_labels "")
  if(Q_TSAN)
    set(_labels LABELS tsan)
    set_property(GLOBAL APPEND PROPERTY QUORVEL_TSAN_TESTS ${name})
  endif()
  quorvel_collect_sources(_src)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE qv_testmain ${Q_DEPS} GTest::gtest GTest::gmock)
  quorvel_use_test_pch(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${_labels}
    DISCOVERY_TIMEOUT 60)
endfunction()
