# The whole play session (Ashvale.exe): its steps (play_session.cpp), which the play-session scenario checks and the
# demo tells (demo_session.cpp); the session's settings file is written when the process starts with --play-session.
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/play_session.cpp ${CMAKE_CURRENT_LIST_DIR}/demo_session.cpp
  ${CMAKE_SOURCE_DIR}/src/hostapi/png_writer.cpp)
standin_scenario(NAME play_session ARGS --gtest_filter=PlaySession.* --play-session)
# Started by hand without an argument, in a game folder laid out as the demo's, the game plays the demo: never every
# scenario at once, which each need a folder and arguments of their own.
standin_scenario(NAME ashvale_without_argument TIMEOUT 180)
set_tests_properties(ashvale_without_argument PROPERTIES FAIL_REGULAR_EXPRESSION "\\[ RUN +\\]")
