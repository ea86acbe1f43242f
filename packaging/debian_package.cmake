# The Debian package: "cpack -G DEB" in the build folder. It holds what
# "cmake --install" installs, under /usr: the programs in /usr/bin, the
# compressed manual pages in /usr/share/man/man1, the help files in
# /usr/share/vx (which the installed vx finds beside its bin folder), the
# copyright and the changelog in /usr/share/doc/vx. The runtime libraries it depends on
# (ncursesw, libcups, the C++ runtime) are worked out from the programs by
# dpkg-shlibdeps, never written here by hand.

# The licence text, also the body of the package's copyright file.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE VX_LICENSE_TEXT)
string(STRIP "${VX_LICENSE_TEXT}" VX_LICENSE_TEXT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The vx developers")
set(CPACK_PACKAGE_CONTACT "The vx developers <vx@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "vx reads a bulletin-board system's user file of fixed 128-byte records and lets
the operator find one user and see the whole record on a form, page through all
users on screen, print them as a paged report, and export them to a delimited
file. vxutil gives the same export, listings and report on the command line,
for scripts, cron jobs and pipes.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups)

# The package's changelog, which Debian's policy asks of every package: a
# native package (its version has no Debian revision) keeps it as
# changelog.gz, compressed as the manual pages are (gzip -9n).
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nkf changelog
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A stripped program (CPACK_STRIP_FILES, "cmake --install --strip") also
# loses the .comment section, the names of the compilers that built it and
# its start-up files, which nothing at run time reads.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program vx vxutil)
      execute_process(
        COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
include(CPack)
