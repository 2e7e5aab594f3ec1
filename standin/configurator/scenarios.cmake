# The settings window's group: Engine.dll's options (game_options.cpp), and the window driven by messages with
# Kelvane's code linked into a game program of its own (configurator_e2e.cpp), whose main thread serves the
# window's game requests as the per-frame driver does.
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_options.cpp)

add_executable(standin_configurator ${CMAKE_CURRENT_LIST_DIR}/configurator_e2e.cpp)
target_compile_options(standin_configurator PRIVATE ${KELVANE_WARNINGS})
target_include_directories(standin_configurator PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(standin_configurator PRIVATE kelvane_core kelvane_test_main ashcrt_api Game Engine)
set_target_properties(standin_configurator PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STANDIN_X64})
standin_scenario(NAME configurator_window EXE standin_configurator)
# The settings reference a player reads names each control by its label; from the scenario's game folder.
target_include_directories(standin_configurator PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
file(RELATIVE_PATH settings_reference ${STANDIN_ROOTS}/configurator_window ${CMAKE_SOURCE_DIR}/docs/settings.md)
target_compile_definitions(standin_configurator PRIVATE KV_SETTINGS_REFERENCE="${settings_reference}")

# In the game with Kelvane loaded: Ctrl+F5 on the hotkey thread, the window driven between the game's frames.
target_include_directories(Ashvale PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(Ashvale PRIVATE Engine comctl32)
standin_scenario(NAME configurator_in_game ARGS --gtest_filter=ConfiguratorInGame.*)
