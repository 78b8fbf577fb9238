# Shared build helpers.

include(${CMAKE_CURRENT_LIST_DIR}/JpxTurn.cmake)

# MuPDF is linked once, into the shared PDF layer (see src/platform/pdflib), from its
# static archive named by its full path: the calls of the library that the link routes
# through ours (the linker's --wrap, listed in `routes`, src/platform/pdflib/routes/PdfRoutes.h)
# are routed only where the library's members are linked into ours (a libmupdf.so
# resolves its own calls inside itself, and -lmupdf takes one where it sits beside the
# archive), and they hold only for the library version they were read against. The
# configure stops on either. Debian's library is built without ICC; the headers must
# agree or fz_context changes layout under our feet.
# QUORVEL_MUPDF_ARCHIVE names another libmupdf.a (libmupdf-third.a is taken beside it).
function(quorvel_link_mupdf target routes)
  pkg_check_modules(MUPDF REQUIRED mupdf)
  pkg_get_variable(_libdir mupdf libdir)
  pkg_get_variable(_incdir mupdf includedir)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${routes})

  # The version the routes were read against, and the one the headers are of.
  file(STRINGS ${routes} _against REGEX "^#define QV_ROUTES_READ_AGAINST ")
  string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" _against "${_against}")
  set(_version_h "")
  foreach(_d ${MUPDF_INCLUDE_DIRS} ${_incdir} /usr/include)
    if(NOT _version_h AND EXISTS ${_d}/mupdf/fitz/version.h)
      set(_version_h ${_d}/mupdf/fitz/version.h)
    endif()
  endforeach()
  if(NOT _version_h)
    message(FATAL_ERROR "MuPDF: no mupdf/fitz/version.h in ${MUPDF_INCLUDE_DIRS} ${_incdir}")
  endif()
  file(STRINGS ${_version_h} _fz REGEX "^#define FZ_VERSION ")
  string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" _fz "${_fz}")
  if(NOT _fz STREQUAL _against)
    message(FATAL_ERROR "MuPDF ${_fz} (FZ_VERSION in ${_version_h}) is not the version the PDF layer's "
                        "routes of its calls were read against (${_against}, ${routes}): read each routed "
                        "function in that version's source, then change the version there.")
  endif()

  # The archive, by its full path: never a shared library.
  set(QUORVEL_MUPDF_ARCHIVE "" CACHE FILEPATH "The static MuPDF archive to link (libmupdf.a)")
  set(_archive "${QUORVEL_MUPDF_ARCHIVE}")
  set(_looked ${MUPDF_STATIC_LIBRARY_DIRS} ${MUPDF_LIBRARY_DIRS} ${_libdir})
  list(REMOVE_DUPLICATES _looked)
  if(NOT _archive)
    foreach(_d ${_looked})
      if(NOT _archive AND EXISTS ${_d}/libmupdf.a)
        set(_archive ${_d}/libmupdf.a)
      endif()
    endforeach()
  endif()
  string(CONCAT _why "the routes of its calls (${routes}) hold only when the library's members are "
                "linked into ours: a shared libmupdf.so resolves its own calls inside itself")
  list(JOIN _looked " " _looked_text)
  if(NOT _archive)
    set(_shared "")
    foreach(_d ${_looked})
      file(GLOB _so ${_d}/libmupdf.so*)
      list(APPEND _shared ${_so})
    endforeach()
    if(_shared)
      list(JOIN _shared " " _shared)
      message(FATAL_ERROR "MuPDF: no static libmupdf.a in ${_looked_text}, only the shared ${_shared}, which is "
                          "refused: ${_why}. Install the static archive or name it with QUORVEL_MUPDF_ARCHIVE.")
    endif()
    message(FATAL_ERROR "MuPDF: no static libmupdf.a in ${_looked_text}; name it with QUORVEL_MUPDF_ARCHIVE.")
  endif()
  set(_magic "")
  if(EXISTS ${_archive} AND NOT IS_DIRECTORY ${_archive})
    file(READ ${_archive} _magic LIMIT 8 HEX)
  endif()
  if(NOT _magic STREQUAL "213c617263683e0a")  # "!<arch>\n"
    message(FATAL_ERROR "MuPDF: ${_archive} is not a static archive (libmupdf.a), and a shared library "
                        "is refused: ${_why}.")
  endif()
  get_filename_component(_archive_dir ${_archive} DIRECTORY)
  set(_third ${_archive_dir}/libmupdf-third.a)
  if(NOT EXISTS ${_third})
    message(FATAL_ERROR "MuPDF: no libmupdf-third.a beside ${_archive}")
  endif()

  # The rest of what the static library needs, as its package lists it.
  execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --libs --static mupdf
                  OUTPUT_VARIABLE _mupdf_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(_mupdf_libs UNIX_COMMAND "${_mupdf_libs}")
  list(FILTER _mupdf_libs EXCLUDE REGEX "^-lmupdf$|^-lmupdf-third$")

  # One route to a line of the list, each line ending in the macro's backslash.
  file(READ ${routes} _text)
  string(REGEX MATCHALL "\n +(ROUTE|UNDECLARED)\\([a-z_0-9]+" _lines "${_text}")
  set(_wraps "")
  foreach(_l ${_lines})
    string(REGEX REPLACE ".*\\(" "--wrap=" _w "${_l}")
    list(APPEND _wraps ${_w})
  endforeach()
  list(LENGTH _wraps _count)
  if(_count EQUAL 0)
    message(FATAL_ERROR "MuPDF: no routes read from ${routes}")
  endif()
  # The library's long jump, seen by ThreadSanitizer (cmake/TsanLongJump.cpp).
  if(QUORVEL_TSAN)
    list(APPEND _wraps --wrap=__longjmp_chk)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/TsanLongJump.cpp)
  endif()
  list(JOIN _wraps "," _wraps)

  target_compile_definitions(${target} PUBLIC FZ_ENABLE_ICC=0)
  target_include_directories(${target} SYSTEM PRIVATE ${MUPDF_INCLUDE_DIRS})
  target_link_libraries(${target} PRIVATE ${_archive} ${_third} ${_mupdf_libs} harfbuzz Threads::Threads)
  target_link_options(${target} PRIVATE "LINKER:${_wraps}")

  # Whether the JPEG 2000 decodes of what is linked here must take turns.
  quorvel_jpx_turn(${target} ${_archive} ${_third} "${_mupdf_libs}" "${MUPDF_INCLUDE_DIRS};${_incdir}")
endfunction()

# The sources of the calling folder and its subfolders, leaving out every subfolder
# that is a target of its own (has its own CMakeLists.txt). Paths are compared as
# plain text: a checkout may live under a path with regex characters ("c++").
# The program's heaps: jemalloc, linked into each program (the application and the
# benchmarks, which measure it), never into a library, so that the tests keep the C
# library's allocator and its counts. The C library gives every thread that allocates
# a heap of its own, each setting aside 64 MiB of address space, so that a report on
# many processors aborted under an 8 GB address-space limit; bounding the number of
# heaps made the threads wait for each other's. Where a sanitizer brings its own
# allocator, the program keeps that one. (Measured: benchmarks/README.md, "The
# program's heaps".)
function(quorvel_program_heap target)
  if(QUORVEL_SANITIZE OR QUORVEL_TSAN OR QUORVEL_FUZZ)
    return()
  endif()
  pkg_check_modules(JEMALLOC REQUIRED jemalloc)
  pkg_get_variable(_libdir jemalloc libdir)
  # Named in full and needed even where the link drops libraries nothing calls by
  # name: the program calls malloc, which the C library also has.
  target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed ${_libdir}/libjemalloc.so
                        -Wl,--pop-state)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/ProgramHeap.cpp)
endfunction()

# quorvel_program_heap_test(<name> SOURCES <files...> DEPS <targets...>)
# Tests run again on the program's heaps (quorvel_program_heap: jemalloc and its
# settings), where the code that speaks to the heap in its own words (mallctl) runs;
# registered as "program_heap.<suite>.<test>", built with QUORVEL_PROGRAM_HEAP defined.
# None in the sanitizer trees, whose allocators take the place of any other.
function(quorvel_program_heap_test name)
  if(QUORVEL_SANITIZE OR QUORVEL_TSAN OR QUORVEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_link_libraries(${name} PRIVATE qv_testmain ${Q_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE QUORVEL_PROGRAM_HEAP=1)
  quorvel_use_test_pch(${name})
  quorvel_program_heap(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX program_heap.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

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
  # MAIN_THREAD_RULE: every test fails whose main thread read a document outside the
  # reads allowed there (tests/support/MainThreadRule.cpp).
  cmake_parse_arguments(Q "TSAN;MAIN_THREAD_RULE" "" "DEPS" ${ARGN})
  set(_labels "")
  if(Q_TSAN)
    set(_labels LABELS tsan)
    set_property(GLOBAL APPEND PROPERTY QUORVEL_TSAN_TESTS ${name})
  endif()
  quorvel_collect_sources(_src)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE qv_testmain ${Q_DEPS} GTest::gtest GTest::gmock)
  quorvel_use_test_pch(${name})
  if(Q_MAIN_THREAD_RULE)
    target_link_libraries(${name} PRIVATE qv_testmainthreadrule)
  endif()
  # A program started by a test must not take the sanitizer's state with it
  # (tests/support/TsanProcessStart.cpp).
  if(QUORVEL_TSAN)
    set(_start ${PROJECT_SOURCE_DIR}/tests/support/TsanProcessStart.cpp)
    target_sources(${name} PRIVATE ${_start})
    set_source_files_properties(${_start} TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${_labels}
    DISCOVERY_TIMEOUT 60)
endfunction()
