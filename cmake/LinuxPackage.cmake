# The Debian package of the install tree, made by `cpack` in the build folder, and its debug symbols as a
# -dbgsym package beside it. scripts/package/linux.sh (./dev.sh package) runs it, repacks the package the way
# dpkg-deb does and makes the .tar.gz of the same files. A package with placeholder product data is refused
# unless the build says it is for development.
set(CPACK_PACKAGE_NAME brainvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${BRAINVALE_STUDIO_NAME}")
set(CPACK_PACKAGE_CONTACT "${BRAINVALE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline quiz game for one player or two")
set(CPACK_PACKAGE_DESCRIPTION "Brainvale is a quiz game of free-text trivia questions for one player,
or for two players at one computer. Pick a question, type the answer, and a
right answer leaves the list for good. In single-player mode the score grows
from one game to the next; in VS mode two named players take turns. The
questions can be searched and shuffled, and the game has a light and a dark
look. It needs no network.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX packages)
# The programs are stripped into the package, their debug symbols kept in brainvale-dbgsym.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRAINVALE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BRAINVALE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)


configure_file(${CMAKE_CURRENT_LIST_DIR}/LinuxPackageCheck.cmake.in ${PROJECT_BINARY_DIR}/LinuxPackageCheck.cmake
    @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/LinuxPackageCheck.cmake)
include(CPack)
