# The kills group: monsters dying through the game's combat, the main player's death and leaving play
# (game_kills.cpp, Game.dll), screenshots and the session's player name (engine_kills.cpp, Engine.dll), and the
# scenarios of kills, the hero-kill log and deaths, one game process per settings file.
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_kills.cpp)
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_kills.cpp)
endforeach()

standin_scenario(NAME kills_log ARGS --gtest_filter=Kills.*:DeathsWithoutKillShots.* --ini=Settings.SaveCSV=True)
standin_scenario(NAME kills_deaths ARGS --gtest_filter=Deaths.* --ini=Settings.PlayerDeathScreenShot=True)
