# The text of KEY in lang/LANGUAGE.lng (no markup in it).
function(z9_lang_text out language key)
  file(READ ${CMAKE_SOURCE_DIR}/lang/${language}.lng texts)
  if(NOT texts MATCHES "<text name=\"${key}\">([^<]+)</text>")
    message(FATAL_ERROR "lang/${language}.lng has no ${key}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# What Windows shows of a program (Explorer's details, Task Manager, the installer's file
# versions): a VERSIONINFO resource with the product, its version, the company as the settings'
# registry root names it and what the program is, in English and Japanese (the language files'
# DESCRIPTION_KEY). UTF8: the program's narrow functions (the C runtime's file names, its argv)
# take UTF-8 as their code page (Windows 10 1903 and later), so a Japanese file name works
# wherever the program passes a path as UTF-8.
function(z9_windows_program target description_key)
  cmake_parse_arguments(PARSE_ARGV 2 arg "UTF8" "" "")
  foreach(language English Japanese)
    z9_lang_text(Z9_DESCRIPTION_${language} ${language} ${description_key})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/windows-program.rc.in)
  string(REPLACE "." "," Z9_VERSION_NUMBERS "${PROJECT_VERSION}.0")
  set(Z9_PROGRAM ${target})
  set(Z9_MANIFEST "")
  if(arg_UTF8)
    set(Z9_MANIFEST "CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${CMAKE_SOURCE_DIR}/cmake/windows-utf8.manifest\"")
  endif()
  set(script ${CMAKE_BINARY_DIR}/generated/programs/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows-program.rc.in ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
endfunction()
