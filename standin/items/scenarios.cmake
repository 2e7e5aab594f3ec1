# The items group: Game.dll's items with the game's tooltip code, Engine.dll's textures and localisation, the
# scenario helpers and the date seam in Ashvale.exe, and the tooltip scenarios.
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
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/item_textures.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/localization/localization.cpp)
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/item_fixtures.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/calendar/date_seam.cpp)
target_link_libraries(Ashvale PRIVATE Engine)
