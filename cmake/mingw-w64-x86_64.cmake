# Cross-builds for 64-bit Windows with Debian's mingw-w64 compilers, in their posix thread model
# (std::thread and std::mutex need it; the win32 model lacks them in GCC 12). Every executable is
# linked statically, so it needs only the DLLs that come with Windows itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

# Libraries and headers come from the mingw sysroot and from the folders given in
# CMAKE_FIND_ROOT_PATH (the project's own built dependencies); programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLL of the compiler (libstdc++, libgcc, winpthread) beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests of a cross build run under Wine; ctest and gtest_discover_tests start them through it.
find_program(TAMBERLOW_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TAMBERLOW_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TAMBERLOW_WINE})
endif()
