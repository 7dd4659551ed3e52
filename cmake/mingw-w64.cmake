# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads: std::thread and C++20
# coroutines need them). The Windows Qt, QCoro and SQLite live in one prefix that
# scripts/windows/deps.sh builds; BRAINVALE_WIN_PREFIX names it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)
set(CMAKE_AR ${_triplet}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triplet}-ranlib CACHE FILEPATH "")

# A toolchain file is read again for every try_compile, where only the variables named below survive.
# Without a prefix named, the one deps.sh built last is taken.
if(NOT BRAINVALE_WIN_PREFIX AND DEFINED ENV{BRAINVALE_WIN_PREFIX})
    set(BRAINVALE_WIN_PREFIX "$ENV{BRAINVALE_WIN_PREFIX}")
endif()
if(NOT BRAINVALE_WIN_PREFIX)
    if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
        set(BRAINVALE_WIN_PREFIX "$ENV{XDG_CACHE_HOME}/brainvale-win/current/prefix")
    else()
        set(BRAINVALE_WIN_PREFIX "$ENV{HOME}/.cache/brainvale-win/current/prefix")
    endif()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRAINVALE_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
if(BRAINVALE_WIN_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH "${BRAINVALE_WIN_PREFIX}")
    list(APPEND CMAKE_PREFIX_PATH "${BRAINVALE_WIN_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs of the build (the seed bank tool, the tests) run under Wine. The dependency build uses
# a copy of this file without the script beside it, and runs nothing.
set(_wine_run "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine-run.sh")
if(EXISTS "${_wine_run}")
    cmake_path(NORMAL_PATH _wine_run)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${_wine_run};--deps;${BRAINVALE_WIN_PREFIX}")
endif()
