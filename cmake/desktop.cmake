# The program as a desktop installs it: icons drawn from the game's own picture, the menu entry,
# the software-centre description, the man page, `cmake --install` and a Debian package.
include(GNUInstallDirs)

set(SORMILOT_RELEASE_DATE 2026-12-23)

add_library(sormilot_png STATIC tools/png/png_file.cpp)
target_include_directories(sormilot_png PUBLIC tools/png)
target_link_libraries(sormilot_png PUBLIC sormilot_screen ZLIB::ZLIB)

add_executable(icongen tools/icongen/icongen.cpp)
target_link_libraries(icongen PRIVATE sormilot_png sormilot_typing)
set(SORMILOT_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(SORMILOT_ICON_SIZES 16 24 32 48 64 128 256)
set(SORMILOT_ICONS "")
foreach(size IN LISTS SORMILOT_ICON_SIZES)
    list(APPEND SORMILOT_ICONS ${SORMILOT_ICON_DIR}/${size}x${size}/apps/sormilot.png)
endforeach()
add_custom_command(
    OUTPUT ${SORMILOT_ICONS}
    COMMAND icongen ${SORMILOT_ICON_DIR}
    DEPENDS icongen
    COMMENT "Drawing the icons")
add_custom_target(sormilot_icons ALL DEPENDS ${SORMILOT_ICONS})

# Where the software centres fetch the pictures of docs/screenshots/ from.
set(SORMILOT_SCREENSHOT_URL "https://sormilot.invalid/screenshots" CACHE STRING
    "The web folder that holds the files of docs/screenshots/")
set(SORMILOT_DATA_DIR ${CMAKE_BINARY_DIR}/data)
configure_file(data/fi.sormilot.sormilot.metainfo.xml.in ${SORMILOT_DATA_DIR}/fi.sormilot.sormilot.metainfo.xml @ONLY)
configure_file(data/sormilot.6.in ${SORMILOT_DATA_DIR}/sormilot.6 @ONLY)

# The man page and the changelog go compressed, as Debian's policy asks; without a name or a
# time in the gzip header, so that the same sources give the same bytes.
find_program(SORMILOT_GZIP gzip REQUIRED)
set(SORMILOT_COMPRESSED "")
foreach(file IN ITEMS ${SORMILOT_DATA_DIR}/sormilot.6 ${PROJECT_SOURCE_DIR}/data/changelog)
    get_filename_component(name ${file} NAME)
    add_custom_command(
        OUTPUT ${SORMILOT_DATA_DIR}/${name}.gz
        COMMAND ${SORMILOT_GZIP} -9 -n -c ${file} > ${SORMILOT_DATA_DIR}/${name}.gz
        DEPENDS ${file}
        COMMENT "Compressing ${name}")
    list(APPEND SORMILOT_COMPRESSED ${SORMILOT_DATA_DIR}/${name}.gz)
endforeach()
add_custom_target(sormilot_compressed ALL DEPENDS ${SORMILOT_COMPRESSED})

# The checked string and memory calls of the C library, as Debian builds its packages; they need
# the optimiser, so the Debug build goes without.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
# All symbols bound at start, so that the relocations can be made read-only, as Debian links its
# packages.
target_link_options(sormilot PRIVATE -Wl,-z,relro,-z,now)
# The C++ library goes into the binary: loading and binding the shared one cost 1.2-1.5 ms of
# every start (exec to main). The sanitizers bring their own operator new and keep the shared
# library.
if(NOT SORMILOT_SANITIZE)
    target_link_options(sormilot PRIVATE -static-libstdc++ -static-libgcc)
endif()

install(TARGETS sormilot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/sormilot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SORMILOT_DATA_DIR}/fi.sormilot.sormilot.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${SORMILOT_DATA_DIR}/sormilot.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(DIRECTORY ${SORMILOT_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# Where a Debian system looks for a package's licence and its history.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${SORMILOT_DATA_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `make deb`: the dependencies come from the binary's own libraries (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sormilot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "typing reaction test for touch typists")
# CPack puts the summary on the first line and indents each of these lines under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A full-screen game in Finnish or English: it rings the eight
home-row keys one at a time, at random, and times how fast you strike
each. It keeps a top-ten list and breaks the reaction times down by hand
and by finger.")
set(CPACK_PACKAGE_CONTACT "sormilot maintainers <maintainers@sormilot.invalid>")
# With the typing tutors: the program teaches and measures touch typing.
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

# `make screenshots` renders the README's pictures with this; a test checks they still match.
add_executable(screenshots tools/screenshots/screenshots.cpp)
target_link_libraries(screenshots PRIVATE sormilot_png sormilot_flow sormilot_headless)
