# The installed layout, relative to the prefix (GNUInstallDirs):
#   bin/quorvel                  the program
#   <libdir>/quorvel/            the kernel plug-ins and the PDF layer library
#   share/quorvel/               the resources
#   share/applications/quorvel.desktop, share/mime/packages/quorvel-mime.xml,
#   share/icons/hicolor/128x128/apps/quorvel.png, share/man/man1/quorvel.1.gz,
#   share/doc/quorvel/ (copyright, changelog.gz)
# Everything is found from the program's own place ($ORIGIN and the relative paths
# below), so an installed copy can be moved, staged with DESTDIR or packaged, and no
# installed file names the checkout or the build tree.
include(GNUInstallDirs)

set(QUORVEL_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/quorvel)
set(QUORVEL_INSTALL_RESOURCEDIR ${CMAKE_INSTALL_DATADIR}/quorvel)
foreach(dir CMAKE_INSTALL_BINDIR QUORVEL_INSTALL_PRIVATE_LIBDIR QUORVEL_INSTALL_RESOURCEDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} (${${dir}}) must be relative to the prefix: the program finds its files from its own place")
  endif()
endforeach()
# The same two paths the program looks along (modResources), from the folder of the
# executable.
file(RELATIVE_PATH QUORVEL_PRIVATE_LIBDIR_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${QUORVEL_INSTALL_PRIVATE_LIBDIR})
file(RELATIVE_PATH QUORVEL_RESOURCEDIR_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${QUORVEL_INSTALL_RESOURCEDIR})

# The installed program and libraries are stripped whether or not --strip is given:
# their debug information names the folders they were compiled in (the checkout, the
# build tree, or another tree that shares the compiler cache). Declared before every
# other install rule, so it holds for all of them.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")

# quorvel_install_private_libraries(<target>...): libraries only the program loads.
function(quorvel_install_private_libraries)
  install(TARGETS ${ARGN} LIBRARY DESTINATION ${QUORVEL_INSTALL_PRIVATE_LIBDIR})
endfunction()

# The program itself: its RUNPATH leads from bin/ to the private libraries only.
function(quorvel_install_program target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${QUORVEL_PRIVATE_LIBDIR_FROM_BIN}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# The resources, the desktop entry, the MIME types and the icon.
function(quorvel_install_data)
  set(_res ${PROJECT_SOURCE_DIR}/resources)
  install(DIRECTORY ${_res}/ DESTINATION ${QUORVEL_INSTALL_RESOURCEDIR}
          PATTERN quorvel.desktop EXCLUDE PATTERN mime EXCLUDE)
  install(FILES ${_res}/quorvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_res}/mime/quorvel-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(FILES ${_res}/Icon_4_128.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps
          RENAME quorvel.png)
endfunction()

# The documentation every Debian package carries: the manual page, the copyright and
# a changelog of this version, dated by the version record's build date so two builds
# of one version make the same file.
function(quorvel_install_docs)
  set(_log ${CMAKE_BINARY_DIR}/package/changelog)
  file(WRITE ${_log} "quorvel (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
                     "  * Release ${PROJECT_VERSION}.\n\n"
                     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  Thu, 30 Mar 2023 09:38:26 +0000\n")
  execute_process(COMMAND gzip -9nf ${_log} RESULT_VARIABLE _gz)
  if(NOT _gz EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${_log}")
  endif()
  install(FILES ${_log}.gz ${PROJECT_SOURCE_DIR}/cmake/package/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/package/quorvel.1 ${CMAKE_BINARY_DIR}/package/quorvel.1 @ONLY)
  execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/package/quorvel.1 RESULT_VARIABLE _gz)
  if(NOT _gz EQUAL 0)
    message(FATAL_ERROR "gzip could not compress the manual page")
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/package/quorvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
