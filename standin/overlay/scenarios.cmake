# The game's combat (Game.dll), and Kelvane's damage statistics in the game.
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/combat.cpp)
endforeach()

# With Kelvane.dll loaded: its replacements carry the game's combat while frames run.
standin_scenario(NAME damage_stats_hooks ARGS --gtest_filter=Combat.*
  --ini=Settings.ShowDetailedDPS=True --ini=Settings.ShowDetailedDPSPets=True)

# Kelvane's code linked into a game program of its own, so that the statistics and their lines can be read: its
# hooking layer lays the replacements on the game's combat and on this program's frame function.
add_executable(standin_overlay ${CMAKE_CURRENT_LIST_DIR}/damage_stats_e2e.cpp)
target_compile_options(standin_overlay PRIVATE ${KELVANE_WARNINGS})
target_include_directories(standin_overlay PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(standin_overlay PRIVATE kelvane_core kelvane_test_main ashcrt_api Game Engine)
set_target_properties(standin_overlay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STANDIN_X64})
standin_scenario(NAME damage_stats_in_game EXE standin_overlay)

# A game session as the overlay sees it: localisation, mod name and log folder in Engine.dll; the main player,
# colour texts and camera in Game.dll.
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/session_engine.cpp)
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/session_game.cpp)
endforeach()

# The first frame of a session in the game: default settings, and settings that change the game's time, fog,
# speed and camera.
standin_scenario(NAME session_default ARGS --gtest_filter=Session.FirstFrameRunsTheSetupOnce)
standin_scenario(NAME session_applied ARGS --gtest_filter=Session.SettingsAppliedOnTheFirstFrame --hoverlook-dll
  --ini=Settings.UseHoverlookDll=True --ini=Settings.TimeOfDay=24 --ini=Settings.GameSpeed=3.0
  --ini=Engine.DisableFog=True)
standin_scenario(NAME session_lacking ARGS --gtest_filter=Session.WhatTheGameLacksIsSkipped
  --ini=Settings.TimeOfDay=5 --ini=Settings.GameSpeed=2.0 --ini=Engine.DisableFog=True)

# The game's canvas, text styles and textures and its UI render pass (Engine.dll: canvas.cpp, drawing with GDI and
# saving PNG files with Kelvane's writer); the floating texts its renderer keeps, as the game's own classes (MSVC
# target); the executable's render pass after each frame.
set(floating_texts_OBJ ${STANDIN_GEN}/floating_texts.obj)
add_custom_command(OUTPUT ${floating_texts_OBJ}
  COMMAND ${STANDIN_CLANGXX} ${STANDIN_CLANG_FLAGS} -c ${CMAKE_CURRENT_LIST_DIR}/floating_texts.cpp
          -o ${floating_texts_OBJ}.full
  COMMAND ${STANDIN_OBJCOPY} --remove-section=.drectve ${floating_texts_OBJ}.full ${floating_texts_OBJ}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/floating_texts.cpp msvc_prelude.h
  COMMENT "MSVC-ABI floating texts of Engine.dll" VERBATIM)
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/canvas.cpp ${floating_texts_OBJ}
  ${CMAKE_SOURCE_DIR}/src/hostapi/png_writer.cpp)
target_include_directories(Engine PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(Engine PRIVATE gdi32)
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ui_frames.cpp)
target_link_libraries(Ashvale PRIVATE Engine)

# Kelvane's render hook on a game program of its own: the boxes' lines chosen by the test, what the canvas drew
# read from its journal.
add_executable(standin_info_boxes ${CMAKE_CURRENT_LIST_DIR}/info_boxes_e2e.cpp)
target_compile_options(standin_info_boxes PRIVATE ${KELVANE_WARNINGS})
target_include_directories(standin_info_boxes PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(standin_info_boxes PRIVATE kelvane_core kelvane_test_main ashcrt_api Game Engine)
set_target_properties(standin_info_boxes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STANDIN_X64})
standin_scenario(NAME info_boxes_in_game EXE standin_info_boxes)

# Kelvane's info boxes in the game (scenarios/info_box_scenario.cpp): one box, then two with box 2 aligned right;
# the damage taken in the colour code "{^-}", which draws a box-1 line with the style's flag 2.
standin_scenario(NAME info_boxes_one ARGS --gtest_filter=InfoBoxes.OneBox*:InfoBoxes.Nothing*
  --ini=Settings.InfoBoxPosX=40 --ini=Settings.InfoBoxPosY=100
  "--ini=Settings.ShowDetailedIncomingDamage_fontColor={^-}")
standin_scenario(NAME info_boxes_two ARGS --gtest_filter=InfoBoxes.TwoBoxes*
  --ini=Settings.Use2InfoBoxes=True --ini=Settings.InfoBox2AlignRight=True
  --ini=Settings.InfoBox2PosX=900 --ini=Settings.InfoBox2PosY=400
  "--ini=Settings.ShowDetailedIncomingDamage_fontColor={^-}")

include(${CMAKE_CURRENT_LIST_DIR}/world.cmake)

# The overlay's cost over the stand-in's world (bench/health_bars_bench.cpp), with the same hooks on the same kind of
# program; it runs in a game folder of its own, its quick form with the tests.
add_executable(bench_health_bars_bench ${CMAKE_SOURCE_DIR}/bench/health_bars_bench.cpp)
target_compile_options(bench_health_bars_bench PRIVATE ${KELVANE_WARNINGS} -O2)
target_include_directories(bench_health_bars_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/bench
  ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(bench_health_bars_bench PRIVATE kelvane_core ashcrt_api Game Engine)
set_target_properties(bench_health_bars_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STANDIN_X64})
standin_scenario(NAME bench_health_bars EXE bench_health_bars_bench ARGS --quick TIMEOUT 120)
