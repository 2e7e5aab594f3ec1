# The camera group: the game's camera target update in Game.dll, the outside camera component in Ashvale.exe, and
# the scenarios of Kelvane's mouse hook and target lift: with the camera values the tool's defaults give, and with
# sensitivities from its settings file that are huge or beyond a float.
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_camera.cpp)
endforeach()
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/exe_camera.cpp)

standin_scenario(NAME camera_control ARGS --gtest_filter=CameraControl.*)
standin_scenario(NAME camera_extreme_sensitivity ARGS --gtest_filter=CameraExtremes.* --hoverlook-dll
  --ini=Settings.UseHoverlookDll=True)
standin_scenario(NAME camera_poweroff ARGS --gtest_filter=CameraPowerOff.* --ini=Settings.PowerOff=True)
