# A fresh work folder for the comparisons, with its SUBFOLDERS, once the Linux build holds what they
# compare with.
#   cmake -DFOLDER=<folder> -DSUBFOLDERS=<name|name...> -DLINUX_BUILD=<build> -DREQUIRED=<path|path...>
#         -P CrossWork.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" required "${REQUIRED}")
foreach(path IN LISTS required)
  if(NOT EXISTS ${LINUX_BUILD}/${path})
    message(FATAL_ERROR "${LINUX_BUILD}/${path} is missing: build the linux preset first (LMX_LINUX_BUILD_DIR names another)")
  endif()
endforeach()
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
string(REPLACE "|" ";" subfolders "${SUBFOLDERS}")
foreach(name IN LISTS subfolders)
  file(MAKE_DIRECTORY ${FOLDER}/${name})
endforeach()
