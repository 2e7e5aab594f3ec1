# The world the overlay draws over: names, meshes with attach points and the camera's projection (Engine.dll); the
# characters' own answers, the party, the game's text lines and globe texts (Game.dll).
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_world.cpp)
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_world.cpp)
endforeach()

# Kelvane's health bars and texts read from the inside: its code linked into a game program of its own that builds
# and draws their records against the stand-in's world, canvas and camera.
add_executable(standin_health_bars ${CMAKE_CURRENT_LIST_DIR}/health_bars_e2e.cpp)
target_compile_options(standin_health_bars PRIVATE ${KELVANE_WARNINGS})
target_include_directories(standin_health_bars PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(standin_health_bars PRIVATE kelvane_core kelvane_test_main ashcrt_api Game Engine)
set_target_properties(standin_health_bars PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STANDIN_X64})
standin_scenario(NAME health_bars_in_game EXE standin_health_bars)
