# Libraries of the Windows build, from the folder scripts/windows-deps.sh prepares: header-only
# CLI11 and nlohmann-json, fmt and pugixml compiled from their source packages, and googletest
# from Debian's sources.
set(Z9_WINDOWS_DEPS "${CMAKE_SOURCE_DIR}/build-windows-deps" CACHE PATH "Folder made by scripts/windows-deps.sh")
file(GLOB Z9_PUGIXML_SOURCE "${Z9_WINDOWS_DEPS}/src/pugixml-*/src/pugixml.cpp")
file(GLOB Z9_FMT_SOURCES "${Z9_WINDOWS_DEPS}/src/fmtlib-*/src/format.cc" "${Z9_WINDOWS_DEPS}/src/fmtlib-*/src/os.cc")
if(NOT Z9_PUGIXML_SOURCE OR NOT Z9_FMT_SOURCES)
  message(FATAL_ERROR "No pugixml or fmt source in ${Z9_WINDOWS_DEPS}: run scripts/windows-deps.sh")
endif()

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
# Programs link the runtime statically, so a bare .exe runs; programs on Qt, whose DLLs bring
# the runtime's DLLs, link it as they do (one libstdc++ in the process): those set the target
# property Z9_SHARED_RUNTIME.
add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:Z9_SHARED_RUNTIME>>>:-static>")
# A release's programs ship stripped: the static runtime brings Debian's debugging information.
add_link_options("$<$<CONFIG:Release>:-s>")

# Qt for MinGW, when scripts/windows-deps.sh made it (DIR/qt): found under the cross root and
# used with Debian's host tools (moc).
set(Z9_WINDOWS_QT "${Z9_WINDOWS_DEPS}/qt" CACHE PATH "Qt for MinGW, made by scripts/windows-deps.sh")
if(EXISTS "${Z9_WINDOWS_QT}/lib/cmake/Qt6/Qt6Config.cmake")
  list(APPEND CMAKE_FIND_ROOT_PATH "${Z9_WINDOWS_QT}")
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
  set(Z9_WINDOW ON)
else()
  message(STATUS "No Qt for MinGW in ${Z9_WINDOWS_QT}: the window is not built")
  set(Z9_WINDOW OFF)
endif()

add_library(z9_win_headers INTERFACE)
target_include_directories(z9_win_headers SYSTEM INTERFACE "${Z9_WINDOWS_DEPS}/include")

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_link_libraries(CLI11::CLI11 INTERFACE z9_win_headers)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_link_libraries(nlohmann_json::nlohmann_json INTERFACE z9_win_headers)

# Third-party sources are built as their authors wrote them, without our warning rules.
add_library(z9_pugixml STATIC ${Z9_PUGIXML_SOURCE})
get_filename_component(Z9_PUGIXML_DIR ${Z9_PUGIXML_SOURCE} DIRECTORY)
target_include_directories(z9_pugixml SYSTEM PUBLIC ${Z9_PUGIXML_DIR})
target_compile_options(z9_pugixml PRIVATE -w)
add_library(pugixml::pugixml ALIAS z9_pugixml)

add_library(z9_fmt STATIC ${Z9_FMT_SOURCES})
list(GET Z9_FMT_SOURCES 0 Z9_FMT_SOURCE)
get_filename_component(Z9_FMT_DIR ${Z9_FMT_SOURCE} DIRECTORY)
target_include_directories(z9_fmt SYSTEM PUBLIC ${Z9_FMT_DIR}/../include)
target_compile_options(z9_fmt PRIVATE -w)
add_library(fmt::fmt ALIAS z9_fmt)

if(Z9_BUILD_TESTS)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # It defines the GTest:: names itself.
  foreach(library gtest gtest_main gmock gmock_main)
    target_compile_options(${library} PRIVATE -w)
  endforeach()
endif()
