# The world the overlay draws over: names, meshes with attach points, the camera's projection (Engine.dll).
target_sources(Engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_world.cpp)
