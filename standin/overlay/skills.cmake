# The game's skills, skill managers, bars, pets and hot slots (Game.dll) and its textures with sizes (Engine.dll).
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/skills.cpp)
endforeach()
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/textures.cpp)
