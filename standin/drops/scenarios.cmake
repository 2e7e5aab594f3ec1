# The drops group: Game.dll's drops, item copies, classification colours and ground labels, Engine.dll's sound
# manager and view, the executable's pattern-found label builder and the scenario helpers; the drop and marker
# scenarios.
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_drops.cpp)
endforeach()
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_drops.cpp)
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/exe_labels.cpp ${CMAKE_CURRENT_LIST_DIR}/drop_fixtures.cpp)

# Drops and markers in the game with Kelvane loaded: the default settings (with the search terms that the first
# frame's affix lists give), every marker and both background colours on, and PowerOff.
standin_scenario(NAME drops_default ARGS --gtest_filter=DropsHooks.*:Drops.*
  --ini=Settings.SearchPrefixIndex=1 --ini=Settings.SearchSuffixIndex=1)
set(markers_ini --ini=Experimental.ColoredItemStats=True --ini=Settings.BPItems_Marker=True
  --ini=Settings.MI++_Marker=True --ini=Settings.DoubleRare_Marker=True --ini=Settings.NewIllusionMarker=True
  --ini=Settings.BgColorMI++Active=True --ini=Settings.BgColorDRActive=True --ini=Settings.BgColorMI++.R=0.25
  --ini=Settings.BgColorMI++.G=0.5 --ini=Settings.BgColorMI++.B=0.75 --ini=Settings.BgColorMI++.A=1.0)
standin_scenario(NAME markers_all ARGS --gtest_filter=Markers.*:MarkersOn.* ${markers_ini})
standin_scenario(NAME markers_poweroff ARGS --gtest_filter=Markers.* ${markers_ini} --ini=Settings.PowerOff=True)

# Kelvane's code linked into a game program of its own, so that settings, search terms and counters can be set and
# read directly: its hooking layer lays the drop, label, colour and tooltip replacements on the game's entries.
add_executable(standin_drops ${CMAKE_CURRENT_LIST_DIR}/drops_e2e.cpp ${CMAKE_CURRENT_LIST_DIR}/drop_fixtures.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/items/item_fixtures.cpp)
target_compile_options(standin_drops PRIVATE ${KELVANE_WARNINGS})
target_include_directories(standin_drops PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(standin_drops PRIVATE kelvane_core kelvane_test_main ashcrt_api Game Engine)
set_target_properties(standin_drops PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STANDIN_X64})
standin_scenario(NAME drops_in_game EXE standin_drops)
