# The installer package App_x86 (an .msi without the extension, as setup.exe names it) of the
# CLI and its language files, made with Debian's wixl when it is installed.
find_program(Z9_WIXL wixl)
if(Z9_WIXL)
  set(Z9_MSI ${Z9_BIN_DIR}/App_x86)
  set(Z9_MSI_SOURCE ${CMAKE_SOURCE_DIR}/packaging/windows/App_x86.wxs)
  # wixl takes the files from beside the .wxs file.
  add_custom_command(OUTPUT ${Z9_MSI}
    COMMAND ${CMAKE_COMMAND} -E copy ${Z9_MSI_SOURCE} ${Z9_BIN_DIR}/App_x86.wxs
    COMMAND ${Z9_WIXL} -a x64 -D Version=${PROJECT_VERSION} -o App_x86 App_x86.wxs
    WORKING_DIRECTORY ${Z9_BIN_DIR}
    DEPENDS ${Z9_MSI_SOURCE} z9rcfg-cli VERBATIM)
  add_custom_target(z9msi ALL DEPENDS ${Z9_MSI})
endif()
