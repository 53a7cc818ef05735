# lmx-to-gltf.exe must write what the Linux lmx-to-gltf writes of the same document: the same buffer
# byte for byte and the same JSON (numbers to the last places, where two C libraries' sines may
# differ: tests/tools/view/compare-glb.js), and the same lines on standard error, the document's
# path aside.
#   cmake -DEMULATOR=<runner> -DWINDOWS_TO_GLTF=<lmx-to-gltf.exe> -DLINUX_TO_GLTF=<lmx-to-gltf> -DNODE=<node>
#         -DCOMPARE=<compare-glb.js> -DDOCUMENT=<path.lmx> -DFOLDER=<folder for the outputs> -P GltfAlike.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsPath.cmake)
get_filename_component(stem ${DOCUMENT} NAME_WE)
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
set(windows_glb ${FOLDER}/${stem}-windows.glb)
set(linux_glb ${FOLDER}/${stem}-linux.glb)
lmx_windows_path(windows_document ${DOCUMENT})
lmx_windows_path(windows_output ${windows_glb})

execute_process(COMMAND ${EMULATOR} ${WINDOWS_TO_GLTF} ${windows_document} ${windows_output}
  ERROR_VARIABLE windows_said RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lmx-to-gltf.exe ${stem}.lmx failed (${status}): ${windows_said}")
endif()
execute_process(COMMAND ${LINUX_TO_GLTF} ${DOCUMENT} ${linux_glb} ERROR_VARIABLE linux_said RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lmx-to-gltf ${stem}.lmx failed (${status}): ${linux_said}")
endif()
execute_process(COMMAND ${NODE} ${COMPARE} ${windows_glb} ${linux_glb} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lmx-to-gltf.exe and lmx-to-gltf wrote different glTF of ${stem}.lmx")
endif()

# "program: <path>.lmx: text" on each line: the text alone.
foreach(said windows_said linux_said)
  string(REPLACE "\r" "" ${said} "${${said}}")
  string(REGEX REPLACE "(^|\n)[^:\n]*: [^\n]*\\.lmx: " "\\1" ${said} "${${said}}")
endforeach()
if(NOT windows_said STREQUAL linux_said)
  message(FATAL_ERROR "lmx-to-gltf.exe and lmx-to-gltf said different things of ${stem}.lmx:\n"
                      "--- Windows\n${windows_said}--- Linux\n${linux_said}")
endif()
