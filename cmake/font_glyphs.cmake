# The tools that run during the build: the font tool, which writes the glyph table (sets
# SORMILOT_FONT_CPP), and for Windows and the web page the icon tool. A cross build makes them for the build
# machine, with the host tools' own project.
include(${CMAKE_CURRENT_LIST_DIR}/glyph_table.cmake)
if(CMAKE_CROSSCOMPILING)
    include(ExternalProject)
    set(SORMILOT_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
    if(WIN32 OR EMSCRIPTEN)
        set(SORMILOT_HOST_ICONGEN ON)
    else()
        set(SORMILOT_HOST_ICONGEN OFF)
    endif()
    ExternalProject_Add(fontgen
        SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/fontgen
        BINARY_DIR ${SORMILOT_HOST_TOOLS_DIR}
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DSORMILOT_ICONGEN=${SORMILOT_HOST_ICONGEN}
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${SORMILOT_HOST_TOOLS_DIR}/fontgen ${SORMILOT_HOST_TOOLS_DIR}/icongen)
    set(SORMILOT_FONTGEN ${SORMILOT_HOST_TOOLS_DIR}/fontgen)
    set(SORMILOT_ICONGEN ${SORMILOT_HOST_TOOLS_DIR}/icongen)
    set(SORMILOT_ICONGEN_TARGET fontgen)
else()
    find_package(ZLIB REQUIRED)
    add_executable(fontgen tools/fontgen/fontgen.cpp)
    target_link_libraries(fontgen PRIVATE ZLIB::ZLIB sormilot_text)
    set(SORMILOT_FONTGEN fontgen)
endif()
sormilot_glyph_table(${SORMILOT_FONTGEN} SORMILOT_FONT_CPP)
