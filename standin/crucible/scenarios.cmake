# The Crucible group: its game code in Game.dll (the parts kept in the game library's layouts compiled for the MSVC
# target), Engine.dll and Ashvale.exe, and its scenarios.
set(crucible_msvc_OBJ ${STANDIN_GEN}/crucible_msvc.obj)
add_custom_command(OUTPUT ${crucible_msvc_OBJ}
  COMMAND ${STANDIN_CLANGXX} ${STANDIN_CLANG_FLAGS} -I${CMAKE_CURRENT_SOURCE_DIR}
          -c ${CMAKE_CURRENT_LIST_DIR}/crucible_msvc.cpp -o ${crucible_msvc_OBJ}.full
  COMMAND ${STANDIN_OBJCOPY} --remove-section=.drectve ${crucible_msvc_OBJ}.full ${crucible_msvc_OBJ}
  DEPENDS crucible/crucible_msvc.cpp ${STANDIN_DECLS}
  COMMENT "MSVC-ABI Crucible code of Game.dll" VERBATIM)
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_crucible.cpp)
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_crucible.cpp ${crucible_msvc_OBJ})
endforeach()
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/exe_crucible.cpp)

# One game process per mod set-up.
set(crucible_mods --make=mods/Dravenmoor/database/Dravenmoor.arz --make=mods/Dravenmoor/resources/Dravenmoor.arc
    --make=mods/Other/resources/)
standin_scenario(NAME crucible_mod ARGS --gtest_filter=CrucibleMod.*
  --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=DRAVENMOOR ${crucible_mods})
standin_scenario(NAME crucible_reign_of_terror ARGS --gtest_filter=CrucibleReignOfTerror.*
  --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=reignofterror
  --make=mods/ReignOfTerror/database/ReignOfTerror.arz --make=mods/ReignOfTerror/resources/)
standin_scenario(NAME crucible_b19 ARGS --gtest_filter=CrucibleEntryScript.*
  --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=b19 --make=mods/b19/database/b19.arz
  --make=mods/b19/resources/)
standin_scenario(NAME crucible_missing ARGS --gtest_filter=CrucibleMissing.*
  --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=Ghost --make=mods/Ghost/database/Ghost.arz
  --make=mods/Other/resources/Other.arc)
# The mod's database is there, but no mod has a resources folder: the game lists none.
standin_scenario(NAME crucible_unlisted ARGS --gtest_filter=CrucibleUnlisted.*
  --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=Lone --make=mods/Lone/database/Lone.arz)
# The settings file in UTF-8 without a byte-order mark, as most editors save it, naming the mod "Mödé".
set(utf8_mod M%C3%B6d%C3%A9)
standin_scenario(NAME crucible_utf8 ARGS --gtest_filter=CrucibleUtf8.*
  "--settings-bytes=[CrucibleMod]%0D%0Aactive=True%0D%0AModName=${utf8_mod}%0D%0A"
  --make=mods/${utf8_mod}/database/${utf8_mod}.arz --make=mods/${utf8_mod}/resources/)
standin_scenario(NAME crucible_switch_off ARGS --gtest_filter=CrucibleSwitchOff.*
  --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=Dravenmoor ${crucible_mods})
# "mods/..\Dravenmoor/database/..\Dravenmoor.arz" is the file Dravenmoor\Dravenmoor.arz of the game's folder.
standin_scenario(NAME crucible_traversal ARGS --gtest_filter=CrucibleTraversal.*
  --ini=CrucibleMod.active=True "--ini=CrucibleMod.ModName=..\\Dravenmoor" --make=Dravenmoor/Dravenmoor.arz)
standin_scenario(NAME crucible_charview ARGS --gtest_filter=CrucibleCharView.*
  --ini=CrucibleMod.active=True --ini=CrucibleMod.ModName=CharView --ini=Experimental.MainMenuSkillsAllowed=True
  --make=mods/CharView/database/CharView.arz --make=mods/CharView/resources/)
# The mod folder "Ã©" (bytes C3 A9 in code page 1252, which are also the UTF-8 of "é"), named so in a file without a
# byte-order mark; no folder "é" exists.
set(ansi_mod %C3%83%C2%A9)
standin_scenario(NAME crucible_ansi_like_utf8 ARGS --gtest_filter=CrucibleAnsiLikeUtf8.*
  "--settings-bytes=[CrucibleMod]%0D%0Aactive=True%0D%0AModName=%C3%A9%0D%0A"
  --make=mods/${ansi_mod}/database/${ansi_mod}.arz --make=mods/${ansi_mod}/resources/)
