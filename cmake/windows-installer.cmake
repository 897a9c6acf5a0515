# What the window needs beside it, copied into the programs' folder so that the window and its
# tests run from there and the installer takes them: Qt's DLLs and plugins (the windows and
# offscreen platforms, the native style), Qt's Japanese texts (Debian's qt6-translations-l10n;
# its .qm files are the same on every system) and the DLLs of the MinGW runtime that Qt links.
if(TARGET Z9RCFG)
  set(Z9_QT_RUNTIME Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll)
  set(Z9_QT_PLUGINS platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll)
  set(Z9_MINGW_RUNTIME libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  foreach(dll IN LISTS Z9_QT_RUNTIME)
    file(COPY ${Z9_WINDOWS_QT}/bin/${dll} DESTINATION ${Z9_BIN_DIR})
  endforeach()
  file(COPY ${Z9_WINDOWS_QT}/bin/Qt6Test.dll DESTINATION ${Z9_BIN_DIR})
  foreach(plugin IN LISTS Z9_QT_PLUGINS)
    get_filename_component(folder ${plugin} DIRECTORY)
    file(COPY ${Z9_WINDOWS_QT}/plugins/${plugin} DESTINATION ${Z9_BIN_DIR}/${folder})
  endforeach()
  file(COPY /usr/share/qt6/translations/qtbase_ja.qm DESTINATION ${Z9_BIN_DIR}/translations)
  foreach(dll IN LISTS Z9_MINGW_RUNTIME)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${path}")
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${dll}")
    endif()
    # Debian's libstdc++ DLL carries 20 MB of debugging information.
    file(COPY ${path} DESTINATION ${Z9_BIN_DIR})
    execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded ${Z9_BIN_DIR}/${dll} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()

# The installer package App_x86 (an .msi without the extension, as setup.exe names it) of the
# window, the CLI and their files, made with Debian's wixl when it is installed.
# The package's own texts are English, as its language is; the program's icon comes from
# cmake/windows-icon.cmake.
find_program(Z9_WIXL wixl)
if(Z9_WIXL AND TARGET Z9RCFG)
  set(Z9_MSI ${Z9_BIN_DIR}/App_x86)
  set(Z9_MSI_SOURCE ${CMAKE_SOURCE_DIR}/packaging/windows/App_x86.wxs)
  set(Z9_MSI_SCRIPT ${CMAKE_SOURCE_DIR}/packaging/windows/make_package.sh)
  z9_lang_text(Z9_MSI_DOWNGRADE English IDS_INSTALL_NEWER_INSTALLED)
  # wixl takes the files from beside the .wxs file.
  add_custom_command(OUTPUT ${Z9_MSI}
    COMMAND ${CMAKE_COMMAND} -E copy ${Z9_MSI_SOURCE} ${Z9_BIN_DIR}/App_x86.wxs
    COMMAND bash ${Z9_MSI_SCRIPT} ${PROJECT_VERSION} ${Z9_ICON_FILE} ${Z9_MSI_DOWNGRADE} App_x86
    WORKING_DIRECTORY ${Z9_BIN_DIR}
    DEPENDS ${Z9_MSI_SOURCE} ${Z9_MSI_SCRIPT} ${Z9_ICON_FILE} z9rcfg-cli Z9RCFG VERBATIM)
  add_custom_target(z9msi ALL DEPENDS ${Z9_MSI})
endif()
