# The program as Windows shows and installs it: an icon drawn from the game's own picture, the
# version information and the manifest, the Windows version in the PE header, and the target
# `windows_package`, which makes the zip and the installer.
enable_language(RC)

file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE SORMILOT_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\(c\\) [0-9]+ " "" SORMILOT_PUBLISHER "${SORMILOT_COPYRIGHT}")
set(SORMILOT_VERSION_QUAD ${PROJECT_VERSION}.0)

set(SORMILOT_WINDOWS_ICON ${CMAKE_BINARY_DIR}/icons/sormilot.ico)
add_custom_command(
    OUTPUT ${SORMILOT_WINDOWS_ICON}
    COMMAND ${SORMILOT_ICONGEN} ${CMAKE_BINARY_DIR}/icons/hicolor ${SORMILOT_WINDOWS_ICON}
    DEPENDS ${SORMILOT_ICONGEN_TARGET}
    COMMENT "Drawing the Windows icon")
set(SORMILOT_WINDOWS_MANIFEST ${CMAKE_BINARY_DIR}/generated/sormilot.manifest)
configure_file(data/windows/sormilot.manifest ${SORMILOT_WINDOWS_MANIFEST} @ONLY)
set(SORMILOT_WINDOWS_RC ${CMAKE_BINARY_DIR}/generated/sormilot.rc)
configure_file(data/windows/sormilot.rc.in ${SORMILOT_WINDOWS_RC} @ONLY)
set_source_files_properties(${SORMILOT_WINDOWS_RC} PROPERTIES
    OBJECT_DEPENDS "${SORMILOT_WINDOWS_ICON};${SORMILOT_WINDOWS_MANIFEST}")
target_sources(sormilot PRIVATE ${SORMILOT_WINDOWS_RC})
# The texts of the version information are UTF-8.
target_compile_options(sormilot PRIVATE $<$<COMPILE_LANGUAGE:RC>:-c65001>)

# No link time in the header, so that the same sources give the same bytes. Windows 8 is the
# oldest that has every call the program makes; an older one refuses it with a clear message
# instead of failing on a missing entry point.
target_link_options(sormilot PRIVATE -Wl,--no-insert-timestamp
    -Wl,--major-os-version,6 -Wl,--minor-os-version,2
    -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,2)

# The zip and the installer in package/; signed where SORMILOT_SIGNING_CERT names a
# certificate when it is built.
set(SORMILOT_WINDOWS_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
add_custom_target(windows_package
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-package.sh $<TARGET_FILE:sormilot>
            ${SORMILOT_WINDOWS_ICON} ${PROJECT_VERSION} "${SORMILOT_PUBLISHER}" ${SORMILOT_WINDOWS_PACKAGE_DIR}
    DEPENDS sormilot
    COMMENT "Packing the zip and the installer"
    VERBATIM)
