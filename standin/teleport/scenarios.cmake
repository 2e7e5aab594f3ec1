# The teleport group: Engine.dll's regions.
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_teleport.cpp)

target_sources(standin_gameplay PRIVATE ${CMAKE_CURRENT_LIST_DIR}/teleport_e2e.cpp)
standin_scenario(NAME teleport_in_game EXE standin_gameplay ARGS --gtest_filter=TeleportInTheGame.*)
