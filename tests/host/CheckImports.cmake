# Fails unless LIBRARY imports system libraries only: an ELF library's NEEDED entries, a DLL's
# imported DLLs, as OBJDUMP -p lists them.
#   cmake -DLIBRARY=<library> -DOBJDUMP=<objdump> -P CheckImports.cmake
# System libraries: glibc's and GCC's runtime libraries on Linux; KERNEL32 and msvcrt on Windows
# (mingw's own runtime libraries are linked in).
cmake_minimum_required(VERSION 3.25)
set(system_libraries
  libc.so.6 libm.so.6 libstdc++.so.6 libgcc_s.so.1 ld-linux-x86-64.so.2
  kernel32.dll msvcrt.dll)

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Cannot read the imports of ${LIBRARY}")
endif()
string(REGEX MATCHALL "\n[ \t]*(NEEDED[ \t]+|DLL Name: )[^\n]+" lines "${dump}")
if(NOT lines)
  message(FATAL_ERROR "${LIBRARY}: no imported library found in the output of ${OBJDUMP} -p")
endif()
set(foreign)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\n[ \t]*(NEEDED[ \t]+|DLL Name: )" "" name "${line}")
  string(STRIP "${name}" name)
  string(TOLOWER "${name}" lower)
  if(NOT lower IN_LIST system_libraries)
    list(APPEND foreign "${name}")
  endif()
  list(APPEND imported "${name}")
endforeach()
if(foreign)
  message(FATAL_ERROR "${LIBRARY} imports libraries that are not the system's: ${foreign}")
endif()
message(STATUS "${LIBRARY} imports system libraries only: ${imported}")
