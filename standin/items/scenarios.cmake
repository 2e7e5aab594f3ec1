# The items group: Game.dll's items with the game's tooltip code, Engine.dll's textures, the scenario helpers and
# the date seam in Ashvale.exe, and the tooltip scenarios. (The localisation is localization/'s.)
set(items_containers_OBJ ${STANDIN_GEN}/item_containers.obj)
add_custom_command(OUTPUT ${items_containers_OBJ}
  COMMAND ${STANDIN_CLANGXX} ${STANDIN_CLANG_FLAGS} -I${CMAKE_CURRENT_SOURCE_DIR}
          -c ${CMAKE_CURRENT_LIST_DIR}/item_containers.cpp -o ${items_containers_OBJ}.full
  COMMAND ${STANDIN_OBJCOPY} --remove-section=.drectve ${items_containers_OBJ}.full ${items_containers_OBJ}
  DEPENDS items/item_containers.cpp items/game_text_line.h items/items_api.h msvc_prelude.h
  COMMENT "MSVC-ABI tooltip lines of Game.dll" VERBATIM)
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_items.cpp ${items_containers_OBJ})
endforeach()
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/item_textures.cpp)
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/item_fixtures.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/calendar/date_seam.cpp)
target_link_libraries(Ashvale PRIVATE Engine)

# Item tooltips in the game, one process per settings file and date.
standin_scenario(NAME tooltips_colored ARGS --gtest_filter=Tooltips.*:TooltipsColored.* --date=2021-10-31
  --ini=Experimental.ColoredItemStats=True)
standin_scenario(NAME tooltips_extended ARGS --gtest_filter=Tooltips.*:TooltipsExtended.* --date=2024-10-31
  --ini=Settings.ExtendedItemInfo=True --ini=Settings.ShowIngredientsAsImage=True)
standin_scenario(NAME tooltips_ordinary_day ARGS --gtest_filter=Tooltips.* --date=2024-06-01
  --ini=Experimental.ColoredItemStats=True)
standin_scenario(NAME tooltips_poweroff ARGS --gtest_filter=Tooltips.* --date=2021-10-31
  --ini=Settings.PowerOff=True --ini=Experimental.ColoredItemStats=True --ini=Settings.ExtendedItemInfo=True)
