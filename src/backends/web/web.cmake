# The game as a web page: the core compiled to WebAssembly, a canvas backend, the top-ten list in
# the browser's IndexedDB. Included from the top-level CMakeLists.txt when the compiler is em++.

# The canvas backend and the page's glue. Emscripten gives the POSIX file calls over its own
# file system, so the files, the time of day and the stop signals are the POSIX folder's; its
# flock() only pretends, so the page brings its own directory lock.
set(SORMILOT_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src)
set(SORMILOT_WEB_DIR ${SORMILOT_SOURCE_DIR}/backends/web)
sormilot_library(sormilot_web backends/web USES sormilot_backends_common
    LINKS_ONLY sormilot_posix)

set(SORMILOT_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_executable(sormilot ${SORMILOT_SOURCE_DIR}/main.cpp)
target_link_libraries(sormilot PRIVATE sormilot_flow sormilot_web)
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
set(SORMILOT_PAGE_SOURCES index.html texts.js page.js service_worker.js manifest.webmanifest)
set(SORMILOT_PAGE_FILES "")
foreach(name IN LISTS SORMILOT_PAGE_SOURCES)
    add_custom_command(
        OUTPUT ${SORMILOT_SITE_DIR}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${SORMILOT_WEB_DIR}/site/${name} ${SORMILOT_SITE_DIR}
        DEPENDS ${SORMILOT_WEB_DIR}/site/${name}
        COMMENT "Copying the page's ${name}")
    list(APPEND SORMILOT_PAGE_FILES ${SORMILOT_SITE_DIR}/${name})
endforeach()
# The favicon and the installed app's icon, drawn as the desktop's are.
set(SORMILOT_PAGE_ICONS "")
foreach(size IN ITEMS 32 48 128 256)
    list(APPEND SORMILOT_PAGE_ICONS ${SORMILOT_SITE_DIR}/icons/${size}x${size}/apps/sormilot.png)
endforeach()
add_custom_command(
    OUTPUT ${SORMILOT_PAGE_ICONS}
    COMMAND ${SORMILOT_ICONGEN} ${SORMILOT_SITE_DIR}/icons
    DEPENDS ${SORMILOT_ICONGEN_TARGET}
    COMMENT "Drawing the page's icons")
add_custom_target(sormilot_page DEPENDS ${SORMILOT_PAGE_FILES} ${SORMILOT_PAGE_ICONS})
add_dependencies(sormilot sormilot_page)

if(SORMILOT_TESTS)
    enable_testing()
    # The test framework from its Debian sources, compiled for WebAssembly like the core.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    include(GoogleTest)
    # The core's portable tests and the web's own; os/posix/system/ needs what WebAssembly
    # lacks: other processes, users, permissions, devices and the system's C library.
    set(SORMILOT_NODE_TEST_SOURCES "")
    foreach(folder text screen backends/common backends/headless backends/web os/common os/posix
                   game typing results flow support)
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${folder}/*.cpp)
        list(APPEND SORMILOT_NODE_TEST_SOURCES ${found})
    endforeach()
    add_executable(sormilot_node_tests ${SORMILOT_NODE_TEST_SOURCES})
    target_include_directories(sormilot_node_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(sormilot_node_tests PRIVATE sormilot_flow sormilot_web sormilot_headless
        sormilot_posix sormilot_os_common gtest gtest_main)
    # Node has fetch(), which this emscripten's loader then tries and fails to use.
    target_link_options(sormilot_node_tests PRIVATE -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH
                        -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
    gtest_discover_tests(sormilot_node_tests DISCOVERY_TIMEOUT 120 PROPERTIES LABELS web)
endif()
