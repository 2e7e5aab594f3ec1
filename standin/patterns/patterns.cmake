# The pattern carriers of each module, and the functions they lead to. The carriers sit in the .init
# input section, which opens the image's code section whatever the link order.
enable_language(ASM)
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_patterns.S ${CMAKE_CURRENT_LIST_DIR}/engine_targets.cpp)
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_patterns.S ${CMAKE_CURRENT_LIST_DIR}/game_targets.cpp)
endforeach()
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/exe_patterns.S ${CMAKE_CURRENT_LIST_DIR}/exe_targets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern_knobs.cpp)
