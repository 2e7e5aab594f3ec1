# The content group: its game code in Engine.dll, Game.dll and Ashvale.exe, the parts the game's own code keeps
# in its library's layouts (compiled for the MSVC target), and its scenarios. (The localisation is localization/'s.)
set(content_game_msvc_OBJ ${STANDIN_GEN}/content_game_msvc.obj)
add_custom_command(OUTPUT ${content_game_msvc_OBJ}
  COMMAND ${STANDIN_CLANGXX} ${STANDIN_CLANG_FLAGS} -c ${CMAKE_CURRENT_LIST_DIR}/game_msvc.cpp
          -o ${content_game_msvc_OBJ}.full
  COMMAND ${STANDIN_OBJCOPY} --remove-section=.drectve ${content_game_msvc_OBJ}.full ${content_game_msvc_OBJ}
  DEPENDS content/game_msvc.cpp msvc_prelude.h objects/console_command.h
  COMMENT "MSVC-ABI console and hero records of Game.dll" VERBATIM)
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_content.cpp)
target_compile_definitions(Engine PRIVATE STANDIN_CONTENT_ENGINE)
foreach(t Game Game_variant)
  target_sources(${t} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/game_content.cpp ${content_game_msvc_OBJ})
  target_compile_definitions(${t} PRIVATE STANDIN_CONTENT_GAME)
endforeach()
target_sources(Ashvale PRIVATE ${CMAKE_CURRENT_LIST_DIR}/exe_content.cpp)
target_link_libraries(Ashvale PRIVATE Engine)
