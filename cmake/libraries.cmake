# Each folder of src/ is one library. sormilot_library(NAME FOLDER [USES LIBRARY...]
# [PRIVATE_USES LIBRARY...] [LINKS_ONLY LIBRARY...] [SOURCES FILE...]) makes it from the
# folder's .cpp files (a folder of headers only makes an interface library). LINKS_ONLY names a
# library that only the final link needs: what a backend calls through platform/os_services.h
# comes from the operating system's library, whose headers the backend does not see. Its headers are included as "FOLDER/name.h"
# through an include folder of its own, which holds that folder alone: a file sees the headers
# of its own library and of the libraries it uses, and an include that points the wrong way
# does not compile.
set(SORMILOT_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

function(sormilot_library name folder)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "USES;PRIVATE_USES;LINKS_ONLY;SOURCES")
    set(root ${SORMILOT_INCLUDE_ROOTS}/${name})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${ARG_SOURCES})
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${root})
        target_link_libraries(${name} PUBLIC ${ARG_USES} PRIVATE ${ARG_PRIVATE_USES})
        foreach(library IN LISTS ARG_LINKS_ONLY)
            target_link_libraries(${name} INTERFACE "$<LINK_ONLY:${library}>")
        endforeach()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${root})
        target_link_libraries(${name} INTERFACE ${ARG_USES})
    endif()
endfunction()
