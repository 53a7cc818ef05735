# lmx_windows_path(<out> <path>): the Linux path as Wine's drive Z: names it.
function(lmx_windows_path out path)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()
