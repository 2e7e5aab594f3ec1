# The rules group: Game.dll's item rolls (with the attribute roll that Kelvane's start-up finds by pattern),
# characters' first update and proxies; Engine.dll's start.
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_rules.cpp)
endforeach()
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_rules.cpp)

# Kelvane's gameplay code linked into a game program of its own (as standin_overlay), so that the rules, the pickup
# and the teleport list can be driven with their settings on and off and read back; the pickup and teleport groups
# add their sources. One process per group: hooks stay for a process.
add_executable(standin_gameplay ${CMAKE_CURRENT_LIST_DIR}/rules_e2e.cpp)
target_compile_options(standin_gameplay PRIVATE ${KELVANE_WARNINGS})
target_include_directories(standin_gameplay PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(standin_gameplay PRIVATE kelvane_core kelvane_test_main ashcrt_api Game Engine)
set_target_properties(standin_gameplay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STANDIN_X64})
standin_scenario(NAME rules_in_game EXE standin_gameplay ARGS --gtest_filter=RulesInTheGame.*)

# With Kelvane.dll: every rule on (and the Crucible mod "b19" with its database), and the defaults.
standin_scenario(NAME rules_on ARGS --gtest_filter=RuleTweaks.EveryTweakOn
  --ini=Settings.SetCPUAffinity=True --ini=Experimental.CorpsePersist=True --ini=Experimental.MaxRollItemStats=True
  --ini=Experimental.MaxLevel200=True --ini=Experimental.MaxLevel200EasyMode=True
  --ini=Experimental.CritStyleScaleFactor=1.5 --ini=CinematicText.DisableKilledHeroExpNotification=True
  --ini=CinematicText.DisableFactionRepNotification=True --ini=Cheats.RemoveAttackSpeedCap=True
  --ini=Cheats.RemoveEnvironmentDamage=True --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=b19
  --make=mods/b19/database/b19.arz)
standin_scenario(NAME rules_default ARGS --gtest_filter=RuleTweaks.Defaults)
