# The installed layout and the Debian package. Included last, so every program target exists.
#   /usr/bin                         Z9RCFG (once the desktop tool is built), z9rcfg-cli, z9rsim
#   /usr/share/z9rcfg                the language files (programs look beside themselves first)
#   /usr/share/applications, icons   the menu entry and icon of the desktop tool
#   /usr/share/man/man1              manual pages
#   /usr/share/bash-completion       completion of the command-line programs
#   /usr/share/doc/z9rcfg/examples   udev rules for USB serial adapters (latency timer, group access)
include(GNUInstallDirs)

set(Z9_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/z9rcfg)
set(Z9_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/z9rcfg)
set(Z9_MAN_DIR ${CMAKE_INSTALL_MANDIR}/man1)
set(Z9_PACKAGED_PROGRAMS z9rcfg-cli z9rsim)
set(Z9_MAN_PAGES z9rcfg-cli z9rsim)
if(TARGET Z9RCFG)
  list(APPEND Z9_PACKAGED_PROGRAMS Z9RCFG)
  list(APPEND Z9_MAN_PAGES Z9RCFG)
endif()

# Debian wants manual pages and the changelog compressed, without time stamps.
set(Z9_COMPRESSED)
foreach(source IN ITEMS ${Z9_MAN_PAGES} changelog)
  if(source STREQUAL "changelog")
    set(input ${CMAKE_SOURCE_DIR}/packaging/changelog)
  else()
    set(input ${CMAKE_SOURCE_DIR}/doc/man/${source}.1)
    set(source ${source}.1)
  endif()
  set(output ${CMAKE_BINARY_DIR}/packaging/${source}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9 -n -c ${input} > ${output}
    DEPENDS ${input} VERBATIM)
  list(APPEND Z9_COMPRESSED ${output})
endforeach()
# Everything the package holds; scripts/package.sh builds this, not the whole tree.
add_custom_target(z9package_contents DEPENDS ${Z9_PACKAGED_PROGRAMS} ${Z9_COMPRESSED})

install(TARGETS ${Z9_PACKAGED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/lang/English.lng ${CMAKE_SOURCE_DIR}/lang/Japanese.lng
  DESTINATION ${Z9_SHARE_DIR})
list(FILTER Z9_COMPRESSED INCLUDE REGEX "\\.1\\.gz$")
install(FILES ${Z9_COMPRESSED} DESTINATION ${Z9_MAN_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/bash-completion/z9rcfg-cli ${CMAKE_SOURCE_DIR}/packaging/bash-completion/z9rsim
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${Z9_DOC_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/udev/60-z9rcfg-ftdi-latency.rules
  ${CMAKE_SOURCE_DIR}/packaging/udev/60-z9rcfg-serial-access.rules DESTINATION ${Z9_DOC_DIR}/examples)
if(TARGET Z9RCFG)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/z9rcfg.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/z9rcfg.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME z9rcfg)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Z9RCFG developers <z9rcfg@users.noreply.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(TARGET Z9RCFG)
  # Qt loads its platform plugin, the SVG plugins (the window icon) and its own Japanese texts
  # at run time, out of dpkg-shlibdeps' sight.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-cjk)
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "configuration tool for Z9RX two-channel signal conditioners
Configures the Z9RX family of two-channel signal conditioners (DC,
thermocouple, RTD, percent-range and angle inputs) over a serial port:
identify, live values, upload, download, compare, configuration files,
maintenance and linearisation tables, in English or Japanese. Contains
the command-line tool z9rcfg-cli, the simulated conditioner z9rsim for
trying everything without hardware, and the desktop tool Z9RCFG when it
is built.
.
Serial ports (/dev/ttyS*, /dev/ttyUSB*) belong to the group dialout:
add the user to it (adduser USER dialout) and log in again to reach a
conditioner.")
include(CPack)

# The package test: unpack the built package into a temporary root and run the programs there.
option(Z9_PACKAGE_TESTS "Register the test of the built Debian package" OFF)
if(Z9_PACKAGE_TESTS)
  enable_testing()
  add_test(NAME PackageUnpacked
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/unpacked_package_test.sh
            ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} $<TARGET_EXISTS:Z9RCFG>)
endif()
