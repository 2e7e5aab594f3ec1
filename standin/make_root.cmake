# Lays out a fresh game root: <ROOT>/x64 with the game's modules, Kelvane.dll and its data folder in <ROOT>.
#   cmake -DROOT=dir -DMODULES="a.exe;b.dll" [-DKELVANE=Kelvane.dll [-DDATA=_KelvaneData]] [-DEXE_NAME=a.exe -DEXE_AS=b.exe]
#         [-DEXE_NAME=a.exe -DEXE_SIZE=bytes -DSTRIP=strip] -P make_root.cmake
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/x64)
foreach(m ${MODULES})
  file(COPY ${m} DESTINATION ${ROOT}/x64)
endforeach()
if(KELVANE)
  file(COPY ${KELVANE} DESTINATION ${ROOT})
  if(DATA AND EXISTS ${DATA})
    file(COPY ${DATA} DESTINATION ${ROOT})
  endif()
endif()
if(EXE_SIZE)
  # Same code and data, another file size: only the debug sections go, then zeros are appended.
  execute_process(COMMAND ${STRIP} --strip-debug ${ROOT}/x64/${EXE_NAME} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND truncate -s ${EXE_SIZE} ${ROOT}/x64/${EXE_NAME} COMMAND_ERROR_IS_FATAL ANY)
endif()
if(EXE_AS)
  file(COPY_FILE ${ROOT}/x64/${EXE_NAME} ${ROOT}/x64/${EXE_AS})
endif()
