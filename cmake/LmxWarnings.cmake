# lmx_target_warnings(<directory>)
# Our warnings, errors too with LMX_WARNINGS_AS_ERRORS, set on each target that <directory> and the
# directories below it define and that compiles, as a property of that target: nothing reaches the
# targets of a host that takes the project in with add_subdirectory, and a new target gets them
# without asking.
if(MSVC)
  set(LMX_WARNING_OPTIONS /W4)
  set(LMX_WARNING_ERROR_OPTION /WX)
else()
  set(LMX_WARNING_OPTIONS -Wall -Wextra)
  set(LMX_WARNING_ERROR_OPTION -Werror)
endif()
if(LMX_WARNINGS_AS_ERRORS)
  list(APPEND LMX_WARNING_OPTIONS ${LMX_WARNING_ERROR_OPTION})
endif()

function(lmx_target_warnings directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${LMX_WARNING_OPTIONS})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    lmx_target_warnings(${subdirectory})
  endforeach()
endfunction()
