# The glyph table is generated from the build machine's console fonts; no font data is committed.
# sormilot_glyph_table(FONTGEN OUTPUT): the rule that writes the table's source with the font
# tool, a target named `fontgen` or the path FONTGEN of one; OUTPUT names the variable that gets
# the source's path.
function(sormilot_glyph_table fontgen output)
    find_file(SORMILOT_PRIMARY_FONT FullGreek-VGA16.psf.gz PATHS /usr/share/consolefonts REQUIRED
        NO_CMAKE_FIND_ROOT_PATH)
    find_file(SORMILOT_FALLBACK_FONT Uni2-VGA16.psf.gz PATHS /usr/share/consolefonts REQUIRED
        NO_CMAKE_FIND_ROOT_PATH)
    set(font_cpp ${CMAKE_BINARY_DIR}/generated/font_glyphs.cpp)
    add_custom_command(
        OUTPUT ${font_cpp}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
        COMMAND ${fontgen} ${SORMILOT_PRIMARY_FONT} ${SORMILOT_FALLBACK_FONT} ${font_cpp}
        DEPENDS fontgen ${SORMILOT_PRIMARY_FONT} ${SORMILOT_FALLBACK_FONT}
        COMMENT "Generating the code page 437 glyph table")
    set(${output} ${font_cpp} PARENT_SCOPE)
endfunction()
