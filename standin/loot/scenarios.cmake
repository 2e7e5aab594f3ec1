# The loot group: Game.dll's items, randomizers, loot tables, level records, merchants and load tables
# (game_loot.cpp; the load table and game strings built for the MSVC target in load_table.cpp), and the loot
# scenarios, one game process per settings file.
set(loot_table_OBJ ${STANDIN_GEN}/loot_load_table.obj)
add_custom_command(OUTPUT ${loot_table_OBJ}
  COMMAND ${STANDIN_CLANGXX} ${STANDIN_CLANG_FLAGS} -I${CMAKE_CURRENT_SOURCE_DIR}
          -c ${CMAKE_CURRENT_LIST_DIR}/load_table.cpp -o ${loot_table_OBJ}.full
  COMMAND ${STANDIN_OBJCOPY} --remove-section=.drectve ${loot_table_OBJ}.full ${loot_table_OBJ}
  DEPENDS loot/load_table.cpp loot/loot_api.h msvc_prelude.h
  COMMENT "MSVC-ABI load table of Game.dll" VERBATIM)
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_loot.cpp ${loot_table_OBJ})
endforeach()

# Each process runs every Loot case; the cases that depend on a setting read it from the settings file. The game
# folders hold no _KelvaneData: the beams are the game's.
standin_scenario(NAME loot_defaults ARGS --gtest_filter=Loot.* --delete=_KelvaneData)
standin_scenario(NAME loot_modifier_1 ARGS --gtest_filter=Loot.* --delete=_KelvaneData
  --ini=Cheats.DoubleRareDropsModifier=1 --ini=Settings.PotionMaxStackSize=100 --ini=Experimental.MaxLevel200=True)
standin_scenario(NAME loot_modifier_3 ARGS --gtest_filter=Loot.* --delete=_KelvaneData
  --ini=Cheats.DoubleRareDropsModifier=3 --ini=Settings.PotionMaxStackSize=50
  --ini=Experimental.MaxLevel200EasyMode=True)
standin_scenario(NAME loot_modifier_huge ARGS --gtest_filter=Loot.*
  --ini=Cheats.DoubleRareDropsModifier=1073741824 --ini=Settings.PotionMaxStackSize=5000
  --ini=Experimental.MaxLevel200=True --ini=Experimental.MaxLevel200EasyMode=True --ini=Settings.LootBeam=False)

# Kelvane's code linked into a game program of its own, where its own database can be said to be mounted: its
# hooking layer lays the sparkle and beam replacements on the game's entries.
add_executable(standin_loot ${CMAKE_CURRENT_LIST_DIR}/loot_beams_e2e.cpp)
target_compile_options(standin_loot PRIVATE ${KELVANE_WARNINGS})
target_include_directories(standin_loot PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(standin_loot PRIVATE kelvane_core kelvane_test_main ashcrt_api Game Engine)
set_target_properties(standin_loot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STANDIN_X64})
standin_scenario(NAME loot_beams_in_game EXE standin_loot)
