# The Debian package: `cpack -G DEB` in the build folder writes klq-se_<version>_<arch>.deb.
# It holds what `cmake --install` lays out under /usr (cmake/Install.cmake); its
# dependencies are computed by dpkg-shlibdeps from the libraries the programs link.
set(KLQ_PACKAGE_MAINTAINER "The KLQ Script Editor developers <klq-se@example.org>"
    CACHE STRING "Maintainer field of the Debian package and its changelog")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME klq-se)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The KLQ Script Editor developers")
set(CPACK_PACKAGE_CONTACT ${KLQ_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop editor for KLQ scripts")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KLQ_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://klq-se.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# xdg-open opens the manual, web links and documents; the game and its tools are
# Windows programs started through wine.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
# CPack puts the summary before it, indents every line and writes an empty line as " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"KLQ Script Editor is a desktop editor for KLQ, the event-driven scripting
language of a modification of a turn-based strategy game. It shows the
language's triggers, receivers, instructions and value formats in a
reference panel beside the script, inserts them with a double click,
colours and completes KLQ text, keeps a library of script snippets, and
offers search and replace, a batch converter and a manager of a script's
message texts.

The package also holds klq, the same engine on the command line.")

include(CPack)
