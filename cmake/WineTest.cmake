# Tests run under wine64 in a prefix inside the build tree, with one persistent wineserver
# and an Xvfb of their own for the whole ctest run (the "wine" fixture). Each test program runs
# on a Windows desktop of its own (own_desktop.exe), so tests that open windows run in parallel.
set(KELVANE_WINE_SH ${CMAKE_SOURCE_DIR}/scripts/wine.sh)
set(KELVANE_WINE_STATE ${CMAKE_BINARY_DIR}/wine)

function(kelvane_wine_fixture)
  add_executable(own_desktop ${CMAKE_SOURCE_DIR}/cmake/own_desktop.cpp)
  target_compile_options(own_desktop PRIVATE ${KELVANE_WARNINGS})
  add_test(NAME wine_start COMMAND bash ${KELVANE_WINE_SH} start ${KELVANE_WINE_STATE})
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 180)
  add_test(NAME wine_stop COMMAND bash ${KELVANE_WINE_SH} stop ${KELVANE_WINE_STATE})
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endfunction()

# kelvane_wine_test(NAME n COMMAND exe [args...] [WORKING_DIRECTORY dir] [TIMEOUT s] [LABELS l...])
function(kelvane_wine_test)
  cmake_parse_arguments(T "" "NAME;WORKING_DIRECTORY;TIMEOUT" "COMMAND;LABELS" ${ARGN})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # Long enough for the longest programs on a busy two-core machine, each run up to three times when the display
  # refuses Wine (scripts/wine.sh); a hung program still ends well inside a test run's time.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${T_NAME}
    COMMAND bash ${KELVANE_WINE_SH} run ${KELVANE_WINE_STATE} $<TARGET_FILE:own_desktop> ${T_COMMAND}
    WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
