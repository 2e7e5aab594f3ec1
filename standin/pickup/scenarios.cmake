# The pickup group: Engine.dll's world of placed entities and the floating texts it is sent (the entity list filled
# as the game's library fills it, built for the MSVC target); Game.dll's controllers, player updates and effects.
set(pickup_entity_list_OBJ ${STANDIN_GEN}/pickup_entity_list.obj)
add_custom_command(OUTPUT ${pickup_entity_list_OBJ}
  COMMAND ${STANDIN_CLANGXX} ${STANDIN_CLANG_FLAGS} -I${CMAKE_CURRENT_SOURCE_DIR}
          -c ${CMAKE_CURRENT_LIST_DIR}/entity_list.cpp -o ${pickup_entity_list_OBJ}.full
  COMMAND ${STANDIN_OBJCOPY} --remove-section=.drectve ${pickup_entity_list_OBJ}.full ${pickup_entity_list_OBJ}
  DEPENDS pickup/entity_list.cpp pickup/pickup_api.h msvc_prelude.h
  COMMENT "MSVC-ABI entity lists of Engine.dll" VERBATIM)
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_pickup.cpp ${pickup_entity_list_OBJ})
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_pickup.cpp)
endforeach()

target_sources(standin_gameplay PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pickup_e2e.cpp)
standin_scenario(NAME pickup_in_game EXE standin_gameplay ARGS --gtest_filter=PickupInTheGame.*)

# With Kelvane.dll: the default settings, and the pickup alone.
standin_scenario(NAME pickup_default ARGS --gtest_filter=AutoPickup.TheMainPlayer*)
standin_scenario(NAME pickup_only ARGS --gtest_filter=AutoPickup.PickupOnly --ini=Settings.AutoPickupOnly=True
  --ini=Settings.AutoPickupRareItems=True)
