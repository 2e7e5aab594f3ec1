# Ashvale.exe drives frames and scripts the keyboard (game_frames.cpp).
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_frames.cpp)

# Kelvane's hooks, hotkeys and per-frame driver in the game, one game process per settings file.
standin_scenario(NAME frames_default ARGS --gtest_filter=Hooks.DefaultSettings:Frames.*:Hotkeys.*:-Hotkeys.RemappedKey)
standin_scenario(NAME frames_f6 ARGS --gtest_filter=Hotkeys.RemappedKey --ini=Configurator.VK_F1=117)
standin_scenario(NAME frames_cheats ARGS --gtest_filter=Hooks.CapsAndCameraReplaced
  --ini=Cheats.RemoveAttackSpeedCap=True --ini=Cheats.RemoveRunSpeedCap=True
  --ini=Cheats.RemoveSpellCastSpeedCap=True --ini=Settings.UseHoverlookDll=True --hoverlook-dll)
standin_scenario(NAME frames_poweroff ARGS --gtest_filter=Hooks.PowerOff
  --ini=Settings.PowerOff=True --ini=Cheats.RemoveAttackSpeedCap=True)
standin_scenario(NAME frames_autopickuponly ARGS --gtest_filter=Hooks.PowerOff --ini=Settings.AutoPickupOnly=True)
standin_scenario(NAME frames_real_keys ARGS --gtest_filter=RealKeys.* --real-keys)
standin_scenario(NAME frames_unhookable ARGS --gtest_filter=Hooks.UnhookableTargetFailsTheCommit --unhookable-pause-test)
