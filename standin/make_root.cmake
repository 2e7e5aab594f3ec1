# Lays out a fresh game root: <ROOT>/x64 with the game's modules, Kelvane.dll and its data folder in <ROOT>.
#   cmake -DROOT=dir -DMODULES="a.exe;b.dll" [-DKELVANE=Kelvane.dll [-DDATA=_KelvaneData]] [-DEXE_NAME=a.exe -DEXE_AS=b.exe]
#         [-DEXE_NAME=a.exe -DEXE_SIZE=bytes -DSTRIP=strip] -P make_root.cmake
# The modules are hard links: no scenario writes them, and the build writes a new file rather than into the old one.
# The executable that is cut to another size is a copy, and so is the data folder, which scenarios write into.
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/x64)
foreach(m ${MODULES})
  get_filename_component(name ${m} NAME)
  if(EXE_SIZE AND name STREQUAL EXE_NAME)
    file(COPY ${m} DESTINATION ${ROOT}/x64)
  else()
    file(CREATE_LINK ${m} ${ROOT}/x64/${name} COPY_ON_ERROR)
  endif()
endforeach()
if(KELVANE)
  get_filename_component(name ${KELVANE} NAME)
  file(CREATE_LINK ${KELVANE} ${ROOT}/${name} COPY_ON_ERROR)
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
