# Fails unless the dynamic symbols that LIBRARY defines are exactly the globals of VERSION_SCRIPT.
# cmake -DNM=<nm> -DLIBRARY=<library> -DVERSION_SCRIPT=<map> -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()

string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(exported)
foreach(line IN LISTS lines)
  # "<address> <type> <name>"
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
  list(APPEND exported ${name})
endforeach()

file(READ ${VERSION_SCRIPT} map)
string(REGEX MATCH "global:([^}]*)local:" globals "${map}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" expected "${CMAKE_MATCH_1}")

list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  list(JOIN exported "\n  " got)
  list(JOIN expected "\n  " want)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${got}\nexpected\n  ${want}")
endif()
list(LENGTH exported count)
message(STATUS "${LIBRARY}: exactly the ${count} functions of the ABI")
