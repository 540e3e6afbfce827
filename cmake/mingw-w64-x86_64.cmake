# Cross build for 64-bit Windows with Debian's MinGW-w64. The posix thread model is the one
# whose libstdc++ has std::thread and the mutexes.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers come from the MinGW root and from the folder where the Windows
# libraries we build ourselves are installed; programs from the build machine.
set(SORMILOT_WINDOWS_PREFIX "" CACHE PATH "Where the cross-built SDL2 and GoogleTest are installed")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${SORMILOT_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No MinGW DLL travels with the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's Wine needs the page at 0x7ffe0000, which lies in the gigabyte where Linux starts
# a randomised heap: about one start in a few thousand ends at once ("failed to map the shared
# user data"), a test or a process the test starts. Without address randomisation the heap
# starts below it; Wine passes that on to every process it starts.
find_program(SORMILOT_WINE wine)
find_program(SORMILOT_SETARCH setarch)
if(SORMILOT_WINE AND SORMILOT_SETARCH)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SORMILOT_SETARCH} -R ${SORMILOT_WINE})
elseif(SORMILOT_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SORMILOT_WINE})
endif()

# The tests are listed when ctest runs them, under Wine, so that building needs no Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
