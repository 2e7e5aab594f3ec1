# Ashvale.exe sets up the player's game folder for these scenarios (startup_knobs.cpp).
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/startup_knobs.cpp)

# Requests to unload Kelvane while its code runs in the game; a refused start-up's box.
standin_scenario(NAME unload_running ARGS --gtest_filter=Unload.TheGameRunsOn)
standin_scenario(NAME unload_refused ARGS --gtest_filter=Unload.ARefusedStartUpRunsOn --break-pattern=15)
standin_scenario(NAME unload_not_the_game ARGS --gtest_filter=Unload.NotTheGameLetsItGo --window-title=Elsewhere)
standin_scenario(NAME refused_box_thread TIMEOUT 30
  ARGS --gtest_filter=RefusedStartup.TheBoxComesFromAThreadOfItsOwn --break-pattern=1 --hold-boxes)

# Settings files that start-up must not trust.
standin_scenario(NAME settings_nul ARGS --gtest_filter=SettingsFiles.ANulByteLeavesTheFileAsItWas --settings-with-nul)
standin_scenario(NAME settings_locked
  ARGS --gtest_filter=SettingsFiles.AFileThatCannotBeWrittenIsReported --settings-locked
  --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=Missing)
standin_scenario(NAME settings_unreadable ARGS --gtest_filter=SettingsFiles.AFileNobodyMayReadIsSaidSo
  --settings-unreadable --ini=Cheats.RemoveAttackSpeedCap=True)
# A speed cap in UTF-16 without its byte-order mark.
standin_scenario(NAME settings_utf16 ARGS --gtest_filter=SettingsFiles.UTF16WithoutItsMarkIsNotUnderstood
  "--settings-bytes=[%00C%00h%00e%00a%00t%00s%00]%00%0D%00%0A%00R%00e%00m%00o%00v%00e%00A%00t%00t%00a%00c%00k%00S%00p%00e%00e%00d%00C%00a%00p%00=%00T%00r%00u%00e%00%0D%00%0A%00")
standin_scenario(NAME settings_bad_numbers ARGS --gtest_filter=SettingsFiles.UnusableNumbersReadAsDefaults
  --ini=Settings.GameSpeed=1e400 --ini=Experimental.CritStyleScaleFactor=1e400
  --ini=Settings.CombatAttrFloatingScale=-1e400 --ini-nines=Settings.InfoBoxBackGround.A
  --ini=HealthBarMonster.Red.G=1e39 --ini=Settings.SkillsCooldownThreshold=1e400
  --ini=Settings.InfoBoxPosX=2147483648 --ini=Settings.InfoBoxPosY=-20 --ini=HealthBarPlayer.Width=-1
  --ini=Configurator.VK_F1=0x100 --ini=Configurator.VK_F5=300 --ini=Settings.TimeOfDay=0.5
  --ini=Settings.InfoBoxFontSize=abc --ini=Settings.ShowExperienceReceived=Yes)
# Files beside the settings file that Kelvane did not make, and another game writing it.
set(installers_new "[Cheats]%0D%0ARemoveAttackSpeedCap=True%0D%0A%3B the installer's new default%0D%0A")
standin_scenario(NAME settings_strangers_new ARGS --gtest_filter=SettingsFiles.AnotherProgramsNewFileIsNeverUsed
  --ini=Settings.ShowKills=True "--put=Kelvane.ini.new=${installers_new}")
standin_scenario(NAME settings_strangers_new_alone
  ARGS --gtest_filter=SettingsFiles.AnotherProgramsNewFileStaysWithoutASettingsFile "--put=Kelvane.ini.new=${installers_new}")
set(missing_mod_and_a_copy --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=Missing
  "--put=Kelvane.ini.4242.7.tmp=[Settings]%0D%0AShowKi")
standin_scenario(NAME settings_lock_held ARGS --gtest_filter=SettingsFiles.StartUpWaitsForNoOtherGamesWrite
  --settings-lock-held ${missing_mod_and_a_copy})
standin_scenario(NAME settings_lock_free ARGS --gtest_filter=SettingsFiles.StartUpTidiesAndSwitchesAMissingModOff
  ${missing_mod_and_a_copy})
standin_scenario(NAME settings_over_16mb ARGS --gtest_filter=SettingsFiles.AFileOver16MBIsReadAndNotWritten
  --ini=Cheats.RemoveAttackSpeedCap=True --settings-padded=17)
