# Installs the build into a fresh prefix, then configures, builds and runs the C consumer of
# consumer/ against it through find_package(lmxexporter).
# cmake -DBUILD_DIR=<build> -DCONSUMER_DIR=<consumer source> -DWORK_DIR=<scratch> -DGENERATOR=<gen>
#       -DC_COMPILER=<cc> -P RunPackageConsumer.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${result}): ${command}\n${output}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/package_consumer ${WORK_DIR}/out.lmx)
message(STATUS "the installed package served a C host")
