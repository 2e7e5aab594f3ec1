# Lays out a fresh game root: <ROOT>/x64 with the game's modules, Kelvane.dll in <ROOT>.
#   cmake -DROOT=dir -DMODULES="a.exe;b.dll" [-DKELVANE=Kelvane.dll] -P make_root.cmake
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/x64)
foreach(m ${MODULES})
  file(COPY ${m} DESTINATION ${ROOT}/x64)
endforeach()
if(KELVANE)
  file(COPY ${KELVANE} DESTINATION ${ROOT})
endif()
