# The Debian package: `cpack -G DEB` in the build tree. It holds what `cmake --install`
# installs, under /usr. Its dependencies are read off the shared libraries the
# program and its private libraries link (dpkg-shlibdeps); the desktop, MIME and icon
# caches are refreshed by the triggers that desktop-file-utils, shared-mime-info and
# the icon theme packages hold on those folders, so the package needs no scripts.
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Varnholt Systems")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compare two PDF documents page by page")
set(CPACK_PACKAGE_DESCRIPTION "Quorvel shows where two PDF documents differ: it renders each page pair,
marks the changed pixels and compares the pages' text. Pages can be mapped,
aligned, scaled and cropped before the comparison, and the results of all
pages can be written to a report.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Varnholt Systems <quorvel@varnholt.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The private libraries are the program's own, not a shared library for others.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_GENERATOR DEB)
quorvel_install_docs()
include(CPack)
