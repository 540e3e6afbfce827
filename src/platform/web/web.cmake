# The game as a web page: the core compiled to WebAssembly, a canvas backend, the top-ten list in
# the browser's IndexedDB. Included from the top-level CMakeLists.txt when the compiler is em++.

# The font tool must run on the build machine, so it comes from a host build.
set(SORMILOT_FONTGEN "" CACHE FILEPATH "The font tool of a host build")
if(NOT SORMILOT_FONTGEN)
    message(FATAL_ERROR "Set SORMILOT_FONTGEN to the fontgen of a host build (make web does)")
endif()
# The fonts are the build machine's, outside the cross-compiling sysroot.
find_file(SORMILOT_PRIMARY_FONT FullGreek-VGA16.psf.gz PATHS /usr/share/consolefonts
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(SORMILOT_FALLBACK_FONT Uni2-VGA16.psf.gz PATHS /usr/share/consolefonts
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(SORMILOT_FONT_CPP ${CMAKE_BINARY_DIR}/generated/font_glyphs.cpp)
add_custom_command(
    OUTPUT ${SORMILOT_FONT_CPP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND ${SORMILOT_FONTGEN} ${SORMILOT_PRIMARY_FONT} ${SORMILOT_FALLBACK_FONT} ${SORMILOT_FONT_CPP}
    DEPENDS ${SORMILOT_FONTGEN} ${SORMILOT_PRIMARY_FONT} ${SORMILOT_FALLBACK_FONT}
    COMMENT "Generating the code page 437 glyph table")

# Exceptions are off by default in emscripten; the game's file errors are exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The page has one compiler, Debian's emscripten, so a warning fails its build as it fails the
# desktop test builds.
add_compile_options(-Werror)

# The core as on the desktop, without any backend.
set(SORMILOT_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src)
file(GLOB_RECURSE SORMILOT_CORE_SOURCES CONFIGURE_DEPENDS ${SORMILOT_SOURCE_DIR}/*.cpp)
list(FILTER SORMILOT_CORE_SOURCES EXCLUDE REGEX
     "/src/(main\\.cpp|platform/(sdl|web|windows|posix)/)")
add_library(sormilot_core STATIC ${SORMILOT_CORE_SOURCES} ${SORMILOT_FONT_CPP})
target_include_directories(sormilot_core PUBLIC ${SORMILOT_SOURCE_DIR})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/sormilot_version.h.in
               ${CMAKE_BINARY_DIR}/generated/sormilot_version.h @ONLY)
target_include_directories(sormilot_core PRIVATE ${CMAKE_BINARY_DIR}/generated)

# Emscripten gives the POSIX file calls over its own file system, so the files, the time of
# day and the stop signals are the POSIX folder's; its flock() only pretends, so the page
# brings its own directory lock.
file(GLOB SORMILOT_POSIX_SOURCES CONFIGURE_DEPENDS ${SORMILOT_SOURCE_DIR}/platform/posix/*.cpp)
add_library(sormilot_posix STATIC ${SORMILOT_POSIX_SOURCES})
target_link_libraries(sormilot_posix PUBLIC sormilot_core)

# The canvas backend and the page's glue.
set(SORMILOT_WEB_DIR ${SORMILOT_SOURCE_DIR}/platform/web)
file(GLOB SORMILOT_WEB_SOURCES CONFIGURE_DEPENDS ${SORMILOT_WEB_DIR}/*.cpp)
add_library(sormilot_web STATIC ${SORMILOT_WEB_SOURCES})
target_link_libraries(sormilot_web PUBLIC sormilot_posix)

set(SORMILOT_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_executable(sormilot ${SORMILOT_SOURCE_DIR}/main.cpp)
target_link_libraries(sormilot PRIVATE sormilot_web)
set(SORMILOT_WEB_JS ${SORMILOT_WEB_DIR}/sormilot_library.js ${SORMILOT_WEB_DIR}/idbfs_repair.js)
set_target_properties(sormilot PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${SORMILOT_SITE_DIR}
    LINK_DEPENDS "${SORMILOT_WEB_JS}")
target_link_options(sormilot PRIVATE
    -sASYNCIFY
    "-sASYNCIFY_IMPORTS=['sormilot_wait','sormilot_try_lock_directory','fd_sync']"
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    -sINVOKE_RUN=0
    -lidbfs.js
    "-sEXPORTED_FUNCTIONS=['_main']"
    "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']"
    --js-library ${SORMILOT_WEB_DIR}/sormilot_library.js
    --post-js ${SORMILOT_WEB_DIR}/idbfs_repair.js)
set(SORMILOT_PAGE_FILES ${SORMILOT_SITE_DIR}/index.html ${SORMILOT_SITE_DIR}/page.js)
add_custom_command(
    OUTPUT ${SORMILOT_PAGE_FILES}
    COMMAND ${CMAKE_COMMAND} -E copy ${SORMILOT_WEB_DIR}/site/index.html
            ${SORMILOT_WEB_DIR}/site/page.js ${SORMILOT_SITE_DIR}
    DEPENDS ${SORMILOT_WEB_DIR}/site/index.html ${SORMILOT_WEB_DIR}/site/page.js
    COMMENT "Copying the page")
add_custom_target(sormilot_page DEPENDS ${SORMILOT_PAGE_FILES})
add_dependencies(sormilot sormilot_page)

if(SORMILOT_TESTS)
    enable_testing()
    # The test framework from its Debian sources, compiled for WebAssembly like the core.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    include(GoogleTest)
    # Native only, because WebAssembly has no fork(), no users and no other processes, and an
    # in-memory file system never fills: posix_directory_locks_tests.cpp (flock held by forked
    # processes), top_ten_lock_tests.cpp (a forked holder of the lock),
    # top_ten_reliability_tests.cpp (a forked saver killed mid-save), top_ten_setups_tests.cpp
    # (set-ups run as an ordinary user in forked children), and in the list below the tests
    # that simulate an unwritable place or a full disk, and the code page check against the
    # system's iconv, which emscripten's C library lacks; a FIFO and a device, which its file
    # system cannot make, stay native too.
    set(SORMILOT_NODE_TEST_FILTER "-TopTenUpdate.AnUnwritableDirectoryLeavesTheGameGoingWithTheEntryOnce:TopTenUpdate.AFullDiskKeepsTheWholeOldFileAndNoTemporary:PosixFileSystem.AnUnwritablePlaceThrowsNamingTheFile:PosixFileSystem.OpensOnlyRegularFilesAndNeverBlocks:FullDiskTest.*:Cp437Text.EveryPrintableCode*")
    file(GLOB SORMILOT_NODE_TEST_SOURCES CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/tests/unit/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/game/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/unit/*.cpp)
    list(FILTER SORMILOT_NODE_TEST_SOURCES EXCLUDE REGEX
         "/(posix_directory_locks_tests|top_ten_lock_tests|top_ten_reliability_tests|top_ten_setups_tests)\\.cpp$")
    add_executable(sormilot_node_tests ${SORMILOT_NODE_TEST_SOURCES})
    target_include_directories(sormilot_node_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(sormilot_node_tests PRIVATE sormilot_web gtest gtest_main)
    # Node has fetch(), which this emscripten's loader then tries and fails to use.
    target_link_options(sormilot_node_tests PRIVATE -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH
                        -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
    gtest_discover_tests(sormilot_node_tests DISCOVERY_TIMEOUT 120
                         TEST_FILTER "${SORMILOT_NODE_TEST_FILTER}" PROPERTIES LABELS node)
endif()
