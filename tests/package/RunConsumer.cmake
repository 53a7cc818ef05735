# Builds and runs the C and C++ hosts of consumer/ against the project, in one of two ways:
#   MODE=find_package     installs the build into a fresh prefix and finds it there (consumer/),
#                         which also compiles every installed header on its own;
#   MODE=add_subdirectory takes the sources in with add_subdirectory (add-subdirectory/).
# cmake -DMODE=<mode> -DBUILD_DIR=<build> -DSOURCE_DIR=<project> -DWORK_DIR=<scratch> -DGENERATOR=<gen>
#       -DC_COMPILER=<cc> -DCXX_COMPILER=<c++> -P RunConsumer.cmake
file(REMOVE_RECURSE ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${result}): ${command}\n${output}")
  endif()
endfunction()

set(configure -B ${WORK_DIR}/build -G ${GENERATOR} -DCMAKE_C_COMPILER=${C_COMPILER}
              -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
if(MODE STREQUAL "find_package")
  set(prefix ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/package/consumer ${configure} -DCMAKE_PREFIX_PATH=${prefix}
      -DLMX_HEADERS_DIR=${prefix}/include)
elseif(MODE STREQUAL "add_subdirectory")
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/package/add-subdirectory ${configure} -DCMAKE_BUILD_TYPE=Debug
      -DLMX_SOURCE_DIR=${SOURCE_DIR})
else()
  message(FATAL_ERROR "MODE is find_package or add_subdirectory, not '${MODE}'")
endif()
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/package_c_host ${WORK_DIR}/c.lmx)
run(${WORK_DIR}/build/package_cxx_host ${WORK_DIR}/cxx.lmx)
message(STATUS "${MODE}: the project served a C and a C++ host")
