# The game's localisation in Engine.dll: the manager (mingw) and its tag tables in the game library's layout (built
# for the MSVC target).
set(localization_tables_OBJ ${STANDIN_GEN}/localization_tag_table.obj)
add_custom_command(OUTPUT ${localization_tables_OBJ}
  COMMAND ${STANDIN_CLANGXX} ${STANDIN_CLANG_FLAGS} -c ${CMAKE_CURRENT_LIST_DIR}/tag_table.cpp
          -o ${localization_tables_OBJ}.full
  COMMAND ${STANDIN_OBJCOPY} --remove-section=.drectve ${localization_tables_OBJ}.full ${localization_tables_OBJ}
  DEPENDS localization/tag_table.cpp msvc_prelude.h
  COMMENT "MSVC-ABI tag tables of Engine.dll" VERBATIM)
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/localization.cpp ${localization_tables_OBJ})
