# The glyph table is generated from the build machine's console fonts; no font data is committed.
# Sets SORMILOT_FONT_CPP, the generated source that the core library compiles.
find_file(SORMILOT_PRIMARY_FONT FullGreek-VGA16.psf.gz PATHS /usr/share/consolefonts REQUIRED
    NO_CMAKE_FIND_ROOT_PATH)
find_file(SORMILOT_FALLBACK_FONT Uni2-VGA16.psf.gz PATHS /usr/share/consolefonts REQUIRED
    NO_CMAKE_FIND_ROOT_PATH)
if(CMAKE_CROSSCOMPILING)
    # The font tool runs during the build, so a cross build builds it for the build machine.
    include(ExternalProject)
    set(SORMILOT_FONTGEN_DIR ${CMAKE_BINARY_DIR}/host-fontgen)
    ExternalProject_Add(fontgen
        SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/fontgen
        BINARY_DIR ${SORMILOT_FONTGEN_DIR}
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${SORMILOT_FONTGEN_DIR}/fontgen)
    set(SORMILOT_FONTGEN ${SORMILOT_FONTGEN_DIR}/fontgen)
else()
    find_package(ZLIB REQUIRED)
    add_executable(fontgen tools/fontgen/fontgen.cpp)
    target_link_libraries(fontgen PRIVATE ZLIB::ZLIB)
    target_include_directories(fontgen PRIVATE src)
    set(SORMILOT_FONTGEN fontgen)
endif()
set(SORMILOT_FONT_CPP ${CMAKE_BINARY_DIR}/generated/font_glyphs.cpp)
add_custom_command(
    OUTPUT ${SORMILOT_FONT_CPP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND ${SORMILOT_FONTGEN} ${SORMILOT_PRIMARY_FONT} ${SORMILOT_FALLBACK_FONT} ${SORMILOT_FONT_CPP}
    DEPENDS fontgen ${SORMILOT_PRIMARY_FONT} ${SORMILOT_FALLBACK_FONT}
    COMMENT "Generating the code page 437 glyph table")
