# Fails unless the symbols LIBRARY exports are exactly the names EXPECTED lists, or the functions
# HEADER declares.
#   cmake -DLIBRARY=<library> (-DEXPECTED=<file> | -DHEADER=<file> -DAPI=<macro>) (-DNM=<nm> | -DOBJDUMP=<objdump>)
#         [-DDEMANGLE=<c++filt>] [-DOWN_NAMESPACE=<namespace>] -P CheckExports.cmake
# NM reads an ELF library's dynamic symbols, OBJDUMP a DLL's export table. EXPECTED is a linker
# version script (its global: names) or a list of names, one a line ('#' starts a comment). HEADER
# is a C header whose exported functions read "API <type> <calling convention> <name>(": the names
# are what follows API up to the first parenthesis (a declaration's last word before it).
# With DEMANGLE, names are compared demangled and without their parameter lists (whose spelling of
# size_t differs between platforms), and type-name strings are left out. With OWN_NAMESPACE, only
# symbols naming that namespace count: an ELF library also exports the standard library's inline
# code that it instantiated, which is no part of its surface.
if(DEFINED NM)
  execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  set(pattern "^[0-9a-fA-F]* *[A-Za-z] +")
else()
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
  # "[Ordinal/Name Pointer] Table" then one "\t[   n] name" line per export.
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(([ \t]+\\[ *[0-9]+\\] [^\n]+\n)*)" table "${dump}")
  set(listing "${CMAKE_MATCH_1}")
  set(pattern "^[ \t]+\\[ *[0-9]+\\] ")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Cannot read the exports of ${LIBRARY}")
endif()

string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(exported)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "${pattern}" "" name "${line}")
  list(APPEND exported "${name}")
endforeach()

if(DEFINED DEMANGLE AND exported)
  execute_process(COMMAND ${DEMANGLE} ${exported} OUTPUT_VARIABLE demangled RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${DEMANGLE} failed")
  endif()
  string(REGEX MATCHALL "[^\n]+" names "${demangled}")
  set(exported)
  foreach(name IN LISTS names)
    if(name MATCHES "^typeinfo name for ")
      continue()
    endif()
    if(DEFINED OWN_NAMESPACE AND NOT name MATCHES "${OWN_NAMESPACE}::")
      continue()
    endif()
    string(REGEX REPLACE "\\(.*$" "" name "${name}")
    list(APPEND exported "${name}")
  endforeach()
endif()

if(DEFINED HEADER)
  file(READ ${HEADER} text)
  # Comments may name functions too; the #define of API has its parenthesis straight after a word.
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX MATCHALL "[\n;][ \t]*${API}[ \t\n]+[^;(#]*\\(" declarations "${text}")
  set(expected)
  foreach(declaration IN LISTS declarations)
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*\\($" name "${declaration}")
    list(APPEND expected "${CMAKE_MATCH_1}")
  endforeach()
  if(NOT expected)
    message(FATAL_ERROR "${HEADER} declares no function with ${API}")
  endif()
else()
  file(READ ${EXPECTED} text)
  if(text MATCHES "global:([^}]*)local:")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" expected "${CMAKE_MATCH_1}")
  else()
    string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    string(REGEX MATCHALL "[^\n]+" expected "${text}")
    list(TRANSFORM expected STRIP)
    list(FILTER expected EXCLUDE REGEX "^$")
  endif()
endif()

list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  list(JOIN exported "\n  " got)
  list(JOIN expected "\n  " want)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${got}\nexpected\n  ${want}")
endif()
list(LENGTH exported count)
message(STATUS "${LIBRARY}: exactly the ${count} symbols of its surface")
