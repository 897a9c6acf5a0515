# The Windows build's tests run under Wine in one prefix of the build folder, whose server the
# fixture keeps running for the whole ctest run. They leave the user's home as they found it:
# Wine's menu builder is off (the installer's shortcut would leave a menu entry and icons), and
# what Wine and its font cache keep under HOME stays in the build folder too.
set(Z9_WINE_ENVIRONMENT
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wine;WINEDEBUG=-all;WINEDLLOVERRIDES=winemenubuilder.exe=d;HOME=${CMAKE_BINARY_DIR}/wine-home")
set(Z9_LINUX_SIMULATOR "" CACHE FILEPATH "z9rsim built for Linux: the Wine test drives COM5 against it")

add_test(NAME wine_prefix_start COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_prefix.sh ${Z9_WINE} start)
add_test(NAME wine_prefix_stop COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_prefix.sh ${Z9_WINE} stop)
set_tests_properties(wine_prefix_start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${Z9_WINE_ENVIRONMENT}" TIMEOUT 600)
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${Z9_WINE_ENVIRONMENT}")

add_test(NAME wine_cli COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_cli_test.sh
         ${Z9_WINE} $<TARGET_FILE:z9rcfg-cli> ${Z9_LINUX_SIMULATOR})

# The real window on the windows platform (under an X display): the end-to-end test's driver is
# built into a copy of the program, as Windows has no preloading.
if(TARGET Z9RCFG AND Z9_LINUX_SIMULATOR)
  add_executable(Z9RCFG-driven ${CMAKE_SOURCE_DIR}/src/app/z9rcfg_main.cpp ${CMAKE_CURRENT_LIST_DIR}/../gui_e2e/window_driver.cpp)
  target_link_libraries(Z9RCFG-driven PRIVATE z9gui)
  set_target_properties(Z9RCFG-driven PROPERTIES WIN32_EXECUTABLE ON Z9_SHARED_RUNTIME ON)
  z9_windows_program(Z9RCFG-driven IDS_PROGRAM_WINDOW UTF8)
  add_test(NAME wine_window COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_window_test.sh
           ${Z9_WINE} $<TARGET_FILE:Z9RCFG-driven> $<TARGET_FILE:z9rcfg-cli> ${Z9_LINUX_SIMULATOR})
  # Both store their port in the user's registry; the window is on the X display, as the Qt tests
  # on the windows platform are.
  set_tests_properties(wine_cli PROPERTIES RESOURCE_LOCK wine_user_settings)
  set_tests_properties(wine_window PROPERTIES RESOURCE_LOCK "wine_user_settings;wine_display")
endif()

# The installer package: its contents, and setup.exe starting msiexec on it.
if(TARGET z9msi)
  add_test(NAME wine_msi COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_msi_test.sh ${Z9_WINE} ${Z9_MSI})
  add_test(NAME wine_setup COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_setup_test.sh
           ${Z9_WINE} $<TARGET_FILE:setup> ${Z9_MSI})
  add_test(NAME wine_upgrade COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine_upgrade_test.sh
           ${Z9_WINE} ${Z9_MSI} ${Z9_MSI_SCRIPT} ${Z9_ICON_FILE})
  # They install into the shared prefix; nothing else may run meanwhile.
  set_tests_properties(wine_setup wine_upgrade PROPERTIES RUN_SERIAL ON)
endif()

get_property(Z9_WINE_TESTS DIRECTORY PROPERTY TESTS)
list(REMOVE_ITEM Z9_WINE_TESTS wine_prefix_start wine_prefix_stop)
set_tests_properties(${Z9_WINE_TESTS} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${Z9_WINE_ENVIRONMENT}")
