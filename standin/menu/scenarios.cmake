# The main menu group: its game code in Game.dll, the dialog functions found by pattern in Ashvale.exe, and the
# scenarios of the menu's showcase, version, dialog and keys, one game process per settings file and date.
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_menu.cpp)
endforeach()
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/exe_menu.cpp)
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_menu.cpp)

standin_scenario(NAME menu_showcase ARGS --gtest_filter=MenuShowcase.* --date=2026-06-01)
standin_scenario(NAME menu_cloud_warning ARGS --gtest_filter=MenuCloudWarning.*)
standin_scenario(NAME menu_skills ARGS --gtest_filter=MenuSkills.* --ini=Experimental.MainMenuSkillsAllowed=True)
standin_scenario(NAME menu_keys ARGS --gtest_filter=MenuKeys.* --ini=Settings.MainMenuZoom=True)
standin_scenario(NAME menu_seasonal ARGS --gtest_filter=MenuSeasonal.* --date=2026-10-31)
standin_scenario(NAME menu_own_map ARGS --gtest_filter=MenuOwnMap.* --date=2026-06-01
  --ini=Settings.AdjustOrnMainMenu=True --make=docs/Settings/Levels/MainMenu/mainmenu.map)
