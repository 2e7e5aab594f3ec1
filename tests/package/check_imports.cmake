# Fails unless a PE file imports Windows system DLLs only, so that the player drops one
# file into the game folder and needs no compiler runtime beside it.
#   cmake -DOBJDUMP=<objdump> -DPE=<file> -P check_imports.cmake
#   cmake -DDUMP=<saved "objdump -p" output> -P check_imports.cmake

cmake_minimum_required(VERSION 3.25)

set(SYSTEM_DLLS
  kernel32 user32 gdi32 advapi32 msvcrt ntdll psapi comctl32 comdlg32 shell32 shlwapi
  ole32 oleaut32 uuid ws2_32 winmm version dbghelp imm32 uxtheme dwmapi bcrypt crypt32
  secur32 setupapi ucrtbase)

if(DEFINED DUMP)
  file(READ "${DUMP}" dump)
else()
  execute_process(COMMAND "${OBJDUMP}" -p "${PE}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${PE} failed (${rc})")
  endif()
endif()

string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
if(NOT lines)
  message(FATAL_ERROR "no import table found")
endif()

set(foreign "")
set(seen_kernel32 FALSE)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^DLL Name: *" "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" name)
  string(REGEX REPLACE "\\.dll$" "" name "${name}")
  if(name STREQUAL "kernel32")
    set(seen_kernel32 TRUE)
  endif()
  if(NOT name IN_LIST SYSTEM_DLLS AND NOT name MATCHES "^api-ms-win-")
    list(APPEND foreign "${dll}")
  endif()
endforeach()

if(foreign)
  message(FATAL_ERROR "imports DLLs that are not part of Windows: ${foreign}")
endif()
if(NOT seen_kernel32)
  message(FATAL_ERROR "the import table lacks KERNEL32.dll; output not understood")
endif()
list(LENGTH lines count)
message(STATUS "${count} imported DLLs, all Windows system DLLs")
