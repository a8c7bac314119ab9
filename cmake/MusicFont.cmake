# The engine's music font, ZelkovaA.ttf, is generated from Debian's Emmentaler
# (lilypond-fonts) and Euterpe (fonts-oflb-euterpe) fonts by
# tools/make_music_font.py, which needs Debian's python3-fonttools.  The
# Debian interpreter is named explicitly: a python3 earlier on PATH (pyenv and
# the like) usually lacks the Debian modules.

set(KESTRUNE_FONT_PYTHON /usr/bin/python3 CACHE FILEPATH
    "Python interpreter with fontTools used to build the music font")

set(_kestrune_font_root ${CMAKE_CURRENT_LIST_DIR}/..)
set(_kestrune_font_script ${_kestrune_font_root}/tools/make_music_font.py)
# Where the font is made, and where it is installed; the library looks for it in both,
# relative to its own file.
set(KESTRUNE_FONT_BUILD_DIR ${PROJECT_BINARY_DIR}/fonts)
set(KESTRUNE_FONT_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/kestrune/fonts)
set(KESTRUNE_MUSIC_FONT ${KESTRUNE_FONT_BUILD_DIR}/ZelkovaA.ttf CACHE INTERNAL
    "Path of the generated music font")

# Rebuild when the Debian source fonts change (a package upgrade); when they
# are missing the script itself stops the build with a clear message.
file(GLOB _kestrune_font_sources
     /usr/share/lilypond/*/fonts/otf/emmentaler-20.otf
     /usr/share/lilypond/*/fonts/otf/emmentaler-brace.otf
     /usr/share/fonts/truetype/euterpe/Euterpe.ttf)
if(NOT _kestrune_font_sources)
  message(WARNING "Music font sources not found: install the Debian packages "
                  "lilypond-fonts and fonts-oflb-euterpe (and python3-fonttools)")
endif()

add_custom_command(
  OUTPUT ${KESTRUNE_MUSIC_FONT}
  COMMAND ${KESTRUNE_FONT_PYTHON} ${_kestrune_font_script} --out ${KESTRUNE_MUSIC_FONT}
  DEPENDS ${_kestrune_font_script} ${_kestrune_font_sources}
  COMMENT "Generating music font ZelkovaA.ttf"
  VERBATIM)
add_custom_target(music_font ALL DEPENDS ${KESTRUNE_MUSIC_FONT})

install(FILES ${KESTRUNE_MUSIC_FONT} ${_kestrune_font_root}/fonts/OFL.txt
        DESTINATION ${KESTRUNE_FONT_INSTALL_DIR})

if(PROJECT_IS_TOP_LEVEL AND BUILD_TESTING)
  add_test(NAME music_font_check
           COMMAND ${KESTRUNE_FONT_PYTHON}
                   ${_kestrune_font_root}/tests/render/check_music_font.py
                   ${KESTRUNE_MUSIC_FONT})
endif()
