# Cross compilation for Windows x64 with mingw-w64 (posix thread model: the win32 model has no
# std::mutex). The runtime libraries are linked statically, so the DLLs and programs import only
# system DLLs.
#
# LMX_WIN_DEPS_PREFIX: a prefix holding the cross build's own packages (GoogleTest, nlohmann-json);
# the host's /usr/include must never reach the cross compile.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(LMX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LMX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LMX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LMX_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${LMX_MINGW_TRIPLE}-objdump CACHE FILEPATH "objdump of the target")

set(CMAKE_FIND_ROOT_PATH /usr/${LMX_MINGW_TRIPLE})
if(DEFINED ENV{LMX_WIN_DEPS_PREFIX} AND NOT LMX_WIN_DEPS_PREFIX)
  set(LMX_WIN_DEPS_PREFIX $ENV{LMX_WIN_DEPS_PREFIX})
endif()
if(LMX_WIN_DEPS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${LMX_WIN_DEPS_PREFIX})
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LMX_WIN_DEPS_PREFIX)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
