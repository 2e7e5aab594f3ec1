# Start-up's pattern searches and code patches, one game process per scenario.
set(mod_missing --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=Missing)

standin_scenario(NAME patterns_normal ARGS --gtest_filter=Patterns.EverySearchFindsItsCarrier:Patterns.LimitPatchApplied:Patterns.RangedRetaliationLeftAlone:Patterns.SmallScreenPatchAt24)
standin_scenario(NAME patterns_ranged_on ARGS --gtest_filter=Patterns.RangedRetaliationPatched:Startup.SaysWhenThereIsNoSettingsFile
  --ini=Cheats.PatchRangedRetaliation=True)
standin_scenario(NAME patterns_ranged_poweroff ARGS --gtest_filter=Patterns.RangedRetaliationLeftAlone:Patterns.LimitPatchApplied
  --ini=Cheats.PatchRangedRetaliation=True --ini=Settings.PowerOff=True)
standin_scenario(NAME patterns_variant EXE_SIZE 4049408 ARGS --gtest_filter=Patterns.VariantFrameTable)

# The small-screen float: screen size option and the float found at m-24.
standin_scenario(NAME patterns_screen_1920x1080 ARGS --gtest_filter=Patterns.SmallScreenPatchAt24 --screen=1920x1080)
standin_scenario(NAME patterns_screen_float_one ARGS --gtest_filter=Patterns.SmallScreenPatchAt28 --ui-float=1.0)
standin_scenario(NAME patterns_screen_float_other ARGS --gtest_filter=Patterns.SmallScreenUnchanged --ui-float=0.7)
standin_scenario(NAME patterns_screen_wide ARGS --gtest_filter=Patterns.SmallScreenUnchanged --screen=1921x1080)
standin_scenario(NAME patterns_screen_tall ARGS --gtest_filter=Patterns.SmallScreenUnchanged --screen=1920x1081)

# A page of the executable's code between the carriers that may not be read.
foreach(page noaccess guard)
  standin_scenario(NAME patterns_unreadable_${page} ARGS
    --gtest_filter=Patterns.EverySearchFindsItsCarrier:Patterns.UnreadablePageUntouched --unreadable-page=${page})
endforeach()

# Every required search broken in turn (26 lies inside 14 and breaks with it).
foreach(n 1 2 3 4 5 6 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 36 37)
  standin_scenario(NAME patterns_broken_${n}
    ARGS --gtest_filter=Patterns.BrokenRequiredPatternStopsStartup --break-pattern=${n} ${mod_missing})
endforeach()
foreach(n 7 34 35)
  standin_scenario(NAME patterns_broken_${n} ARGS --gtest_filter=Patterns.BrokenOptionalPatternIsNoError
    --break-pattern=${n} --ini=Cheats.PatchRangedRetaliation=True)
endforeach()

# Not the game: another executable name while a game process runs beside it; no game window.
standin_scenario(NAME patterns_other_process EXE_AS Other.exe
  ARGS --gtest_filter=Patterns.NotTheGameDoesNothing --spawn-game)
standin_scenario(NAME patterns_no_window ARGS --gtest_filter=Patterns.NotTheGameDoesNothing --window-title=Elsewhere)

# A game build that lacks one exported function (the stand-in's variant Game.dll).
standin_scenario(NAME patterns_missing_function VARIANT ARGS --gtest_filter=Patterns.MissingGameFunctionStopsStartup)
