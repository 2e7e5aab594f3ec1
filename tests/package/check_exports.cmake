# Fails unless a PE file exports exactly the names of a list (one a line; # starts a comment), so that the
# DLL offers the game what it means to and none of its inner names.
#   cmake -DOBJDUMP=<objdump> -DPE=<file> -DEXPECT=<list file> -P check_exports.cmake

cmake_minimum_required(VERSION 3.25)

file(STRINGS "${EXPECT}" listed REGEX "^[^#]")
list(TRANSFORM listed STRIP)
list(FILTER listed EXCLUDE REGEX "^$")

execute_process(COMMAND "${OBJDUMP}" -p "${PE}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PE} failed (${rc})")
endif()
if(NOT dump MATCHES "file format pei-x86-64")
  message(FATAL_ERROR "${PE}: not a 64-bit PE file, or output not understood")
endif()

# No export directory at all is as good as an empty one.
set(exported "")
if(dump MATCHES "There is an export table")
  string(FIND "${dump}" "[Ordinal/Name Pointer] Table" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PE}: export table not understood")
  endif()
  string(SUBSTRING "${dump}" ${at} -1 table)
  string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${table}")  # up to the first blank line
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\r\n]+" entries "${table}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${entry}")
    list(APPEND exported "${name}")
  endforeach()
endif()

set(unlisted ${exported})
list(REMOVE_ITEM unlisted ${listed})
set(missing ${listed})
list(REMOVE_ITEM missing ${exported})
list(LENGTH exported count)
list(LENGTH unlisted extra)
if(unlisted)
  list(SUBLIST unlisted 0 10 shown)
  message(NOTICE "exports beyond the list (${extra} in all): ${shown}")
endif()
if(missing)
  message(NOTICE "listed but not exported: ${missing}")
endif()
if(unlisted OR missing)
  message(FATAL_ERROR "${PE}: its exports differ from ${EXPECT}")
endif()
message(STATUS "${count} export(s), as listed")
