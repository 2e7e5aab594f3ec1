# The potions group: Game.dll's potion options, player controllers and cooldowns, and the game's own code that
# reaches the hot slots, the dispel skill, the collection of looks and the equipment (game_potions.cpp; its calls
# that pass the game's strings built for the MSVC target in game_calls.cpp).
set(potions_calls_OBJ ${STANDIN_GEN}/potions_game_calls.obj)
add_custom_command(OUTPUT ${potions_calls_OBJ}
  COMMAND ${STANDIN_CLANGXX} ${STANDIN_CLANG_FLAGS} -I${CMAKE_CURRENT_SOURCE_DIR}
          -c ${CMAKE_CURRENT_LIST_DIR}/game_calls.cpp -o ${potions_calls_OBJ}.full
  COMMAND ${STANDIN_OBJCOPY} --remove-section=.drectve ${potions_calls_OBJ}.full ${potions_calls_OBJ}
  DEPENDS potions/game_calls.cpp potions/potions_api.h msvc_prelude.h
  COMMENT "MSVC-ABI calls of the potions group of Game.dll" VERBATIM)
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_potions.cpp ${potions_calls_OBJ})
endforeach()

# Potion slots, the player's alerts and equipment changes in the game (scenarios/potions_scenario.cpp); and the
# dispel's alarm under PowerOff, which lays its row too.
standin_scenario(NAME potions_and_alerts ARGS --gtest_filter=Potions.*:Alerts.*:EquipmentChanges.*
  --ini=Settings.ShowDetailedDPS=True)
standin_scenario(NAME potions_poweroff ARGS --gtest_filter=AlertsPowerOff.* --ini=Settings.PowerOff=True)
