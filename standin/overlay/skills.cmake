# The game's skills, skill managers, bars, pets and hot slots (Game.dll) and its textures with sizes (Engine.dll).
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/skills.cpp)
endforeach()
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/textures.cpp)

# Kelvane's skill tracker on a game program of its own: its replacements laid on the game's skill services, frame
# function and render pass by Kelvane's hooking layer; the lines, the proc log and what the canvas drew read directly.
add_executable(standin_skill_tracker ${CMAKE_CURRENT_LIST_DIR}/skill_tracker_e2e.cpp)
target_compile_options(standin_skill_tracker PRIVATE ${KELVANE_WARNINGS})
target_include_directories(standin_skill_tracker PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(standin_skill_tracker PRIVATE kelvane_core kelvane_test_main ashcrt_api Game Engine)
set_target_properties(standin_skill_tracker PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STANDIN_X64})
standin_scenario(NAME skill_tracker_in_game EXE standin_skill_tracker)

# Kelvane's skill tracker in the game (scenarios/skill_tracker_scenario.cpp): every kind of line, the pet auto-cast
# and the proc icons with SkillDebug; without it no hook on the skill services and no proc.
set(skill_tracker_settings --ini=Settings.ShowItemSkills=True --ini=Settings.ShowDevotionSkills=True
  --ini=Settings.ShowSkillsCooldown=True --ini=Settings.ShowItemSkillsCooldown=True --ini=Settings.AutoSpawnPets=True
  --ini=Settings.ShowKills=False --ini=Settings.ShowItems=False --ini=Settings.ShowExperienceReceived=False
  --ini=Settings.ShowDetailedIncomingDamage=False)
standin_scenario(NAME skill_tracker_lines ARGS --gtest_filter=SkillTracker.EveryKindOfLineAndTheProcIcons
  --ini=Experimental.SkillDebug=True ${skill_tracker_settings})
standin_scenario(NAME skill_tracker_no_debug ARGS --gtest_filter=SkillTracker.NoProcsWithoutSkillDebug
  ${skill_tracker_settings})
