# The Debian package: cpack -G DEB in a build directory writes
# kestrel_<version>_<architecture>.deb of what the install rules install, under
# /usr. Included by CMakeLists.txt after the install rules (and kestrel_gzip).

# The changelog, compressed as Debian keeps it; a native package's is
# changelog.gz.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/debian/changelog
  COPYONLY)
kestrel_gzip(${CMAKE_BINARY_DIR}/debian/changelog)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The copyright file in Debian's machine-readable format, made from LICENSE: its
# copyright line and its licence text (MIT, which Debian names Expat).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(Permission .*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE holds no \"Copyright (c) ...\" line and permission text")
endif()
set(holders "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" licence_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " licence_text "${licence_text}")
file(WRITE ${CMAKE_BINARY_DIR}/debian/copyright.new
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kestrel

Files: *
Copyright: ${holders}
License: Expat
 ${licence_text}
")
configure_file(${CMAKE_BINARY_DIR}/debian/copyright.new ${CMAKE_BINARY_DIR}/debian/copyright
  COPYONLY)
install(FILES ${CMAKE_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VENDOR "The KESTREL developers")
set(KESTREL_PACKAGE_MAINTAINER "KESTREL developers <kestrel@example.org>" CACHE STRING
  "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${KESTREL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "linear static analysis of plane rigid frames")
# The long description, its lines as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION "\
KESTREL computes the joint displacements, member end forces and moments and
the support reactions of a plane rigid frame by the direct stiffness method.
A frame is described in a full-screen 80x25 text dialogue (joints with their
restraints and loads, members with pinned or rigid ends, sections and up to
seven member loads) and kept in frame files.

Its command line solves frame files without a terminal: result tables or
JSON, load cases of one structure with combinations and envelopes, the
printed report as text or PDF, and pictures of the frame, its deflected shape
and its force diagrams as SVG, PDF or PNG.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # kestrel_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)   # Depends: the libraries the program links
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
