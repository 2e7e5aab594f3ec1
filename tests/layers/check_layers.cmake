# Fails when a file of a bottom layer of src/ includes a header of a layer above it: the host binding layer
# (hostapi) and the hooking layer (hooking) stand on the system alone, and so does our widget layer (ui).
#   cmake -DSRC=<src folder> -P check_layers.cmake

cmake_minimum_required(VERSION 3.25)

# Each bottom layer and the folders of src/ that its files may include.
set(LAYERS hostapi hooking ui)
set(hostapi_MAY_INCLUDE hostapi)
set(hooking_MAY_INCLUDE hooking)
set(ui_MAY_INCLUDE ui)

set(wrong "")
set(files_read 0)
foreach(layer IN LISTS LAYERS)
  file(GLOB_RECURSE files "${SRC}/${layer}/*.h" "${SRC}/${layer}/*.cpp" "${SRC}/${layer}/*.inc")
  foreach(file IN LISTS files)
    math(EXPR files_read "${files_read} + 1")
    get_filename_component(dir "${file}" DIRECTORY)
    file(RELATIVE_PATH shown "${SRC}" "${file}")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
      # A path from the including file's folder ("../startup/x.h") counts where it leads.
      if(header MATCHES "^\\.\\.?/")
        get_filename_component(resolved "${dir}/${header}" ABSOLUTE)
        file(RELATIVE_PATH header "${SRC}" "${resolved}")
      endif()
      string(REGEX MATCH "^[^/]+" folder "${header}")
      if(NOT folder STREQUAL header AND IS_DIRECTORY "${SRC}/${folder}"
         AND NOT folder IN_LIST ${layer}_MAY_INCLUDE)
        list(APPEND wrong "${shown} includes ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(files_read EQUAL 0)
  message(FATAL_ERROR "no file of ${LAYERS} found under ${SRC}")
endif()
if(wrong)
  list(JOIN wrong "\n  " shown)
  message(FATAL_ERROR "a bottom layer includes a layer above it:\n  ${shown}")
endif()
list(JOIN LAYERS ", " names)
message(STATUS "${files_read} files of ${names} include only their own layer")
