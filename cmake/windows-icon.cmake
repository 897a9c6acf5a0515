# The program's icon for Windows, from packaging/z9rcfg.svg drawn at each size (Debian's
# rsvg-convert) and packed into an .ico (icotool), made when CMake configures: Z9_ICON_RESOURCE
# is the resource script naming it IDI_ICON1, the name Windows and Qt look for.
set(svg ${CMAKE_SOURCE_DIR}/packaging/z9rcfg.svg)
set(folder ${CMAKE_CURRENT_BINARY_DIR}/generated/app/icon)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${svg})
find_program(Z9_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(Z9_ICOTOOL icotool REQUIRED)
file(MAKE_DIRECTORY ${folder})
set(pictures)
foreach(side 16 24 32 48 64 128 256)
  execute_process(COMMAND ${Z9_RSVG_CONVERT} -w ${side} -h ${side} -o ${folder}/${side}.png ${svg}
                  COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND pictures ${folder}/${side}.png)
endforeach()
execute_process(COMMAND ${Z9_ICOTOOL} -c -o ${folder}/z9rcfg.ico ${pictures} COMMAND_ERROR_IS_FATAL ANY)
# The installer package's entry shows it too.
set(Z9_ICON_FILE ${folder}/z9rcfg.ico CACHE INTERNAL "")
# The script changes with the icon's content only, which is what rebuilds the resource.
file(SHA256 ${folder}/z9rcfg.ico hash)
set(Z9_ICON_RESOURCE ${folder}/z9rcfg.rc)
file(CONFIGURE OUTPUT ${Z9_ICON_RESOURCE} CONTENT "// ${hash}\nIDI_ICON1 ICON \"${folder}/z9rcfg.ico\"\n")
