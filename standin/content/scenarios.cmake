# The content group: its game code in Engine.dll, Game.dll and Ashvale.exe, the parts the game's own code keeps
# in its library's layouts (compiled for the MSVC target), and its scenarios. (The localisation is localization/'s.)
set(content_game_msvc_OBJ ${STANDIN_GEN}/content_game_msvc.obj)
add_custom_command(OUTPUT ${content_game_msvc_OBJ}
  COMMAND ${STANDIN_CLANGXX} ${STANDIN_CLANG_FLAGS} -c ${CMAKE_CURRENT_LIST_DIR}/game_msvc.cpp
          -o ${content_game_msvc_OBJ}.full
  COMMAND ${STANDIN_OBJCOPY} --remove-section=.drectve ${content_game_msvc_OBJ}.full ${content_game_msvc_OBJ}
  DEPENDS content/game_msvc.cpp msvc_prelude.h objects/console_command.h
  COMMENT "MSVC-ABI console and hero records of Game.dll" VERBATIM)
set(content_market_msvc_OBJ ${STANDIN_GEN}/content_market_msvc.obj)
add_custom_command(OUTPUT ${content_market_msvc_OBJ}
  COMMAND ${STANDIN_CLANGXX} ${STANDIN_CLANG_FLAGS} -I${CMAKE_CURRENT_SOURCE_DIR}
          -c ${CMAKE_CURRENT_LIST_DIR}/market_msvc.cpp -o ${content_market_msvc_OBJ}.full
  COMMAND ${STANDIN_OBJCOPY} --remove-section=.drectve ${content_market_msvc_OBJ}.full ${content_market_msvc_OBJ}
  DEPENDS content/market_msvc.cpp ${STANDIN_DECLS}
  COMMENT "MSVC-ABI markets of Game.dll" VERBATIM)
# The world's regions, levels and placed entities (Engine.dll), and merchants' markets (Game.dll).
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_content.cpp ${CMAKE_CURRENT_LIST_DIR}/engine_levels.cpp)
target_compile_definitions(Engine PRIVATE STANDIN_CONTENT_ENGINE)
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_content.cpp ${content_game_msvc_OBJ}
    ${CMAKE_CURRENT_LIST_DIR}/game_market.cpp ${content_market_msvc_OBJ})
  target_compile_definitions(${t} PRIVATE STANDIN_CONTENT_GAME)
endforeach()
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/exe_content.cpp)
target_link_libraries(Ashvale PRIVATE Engine)

# Kelvane's own content: one game start per data folder and mod set-up.
standin_scenario(NAME content_own ARGS --gtest_filter=OwnContent.OwnDatabase*:Tags.*:HeroRecords.*:QuestLoad.*:Bosses.NoAnnouncements*)
standin_scenario(NAME content_no_data ARGS --gtest_filter=OwnContent.WithoutTheOwnData* --delete=_KelvaneData)
standin_scenario(NAME content_mod ARGS --gtest_filter=OwnContent.TheModsDatabase*
  --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=Dravenmoor
  --make=mods/Dravenmoor/database/Dravenmoor.arz --make=mods/Dravenmoor/resources/
  --make=docs/mods/Dravenmoor/database/Dravenmoor.arz)
standin_scenario(NAME content_mod_gone ARGS --gtest_filter=OwnContent.AModWhose*
  --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=Gone
  --make=mods/Gone/database/Gone.arz --make=mods/Gone/resources/ --make=docs/mods/Gone/database/Gone.arz
  --delete-after-load=mods/Gone/database)
standin_scenario(NAME content_nemesis ARGS --gtest_filter=Bosses.Nemesis* --ini=Settings.NemesisAlert=True)

# The console: our commands and the log, with the default settings and with the log file and combat log on.
standin_scenario(NAME console_default ARGS --gtest_filter=Console.*:Log.LinesIn*:Log.Nothing*:Log.TwoThreads*:DebugRender.*)
standin_scenario(NAME console_log_file ARGS --gtest_filter=Log.TheGamesLogFile*
  --ini=Settings.SaveGameLog=True --ini=Settings.CombatLogConsole=True)

# The script functions in the game's Lua state.
standin_scenario(NAME scripts ARGS --gtest_filter=Scripts.*)

# Seasonal content and the ambient creatures: on 31 October, and on an ordinary day.
standin_scenario(NAME seasonal_halloween ARGS --gtest_filter=SeasonalMarket.*:SeasonalKills.*:SeasonalNight.*:AmbientCreatures.*
  --date=2026-10-31)
standin_scenario(NAME seasonal_ordinary_day ARGS --gtest_filter=OrdinaryDay.* --date=2026-06-01)
