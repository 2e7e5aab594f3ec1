// Game.dll's camera target update and the game's call of it (mingw): see camera.h.
#define STANDIN_GAME_BUILD
#include "camera/camera.h"

#include <cstring>

#include "overlay/session_standin.h"

extern "C" void Standin_CameraTargetUpdated(void* camera) {
    std::memcpy(static_cast<char*>(camera) + standin::camera::kCameraLift, &kStandinCameraLift, sizeof(float));
}

STANDIN_CAMERA_API void Standin_UpdateCameraTarget() {
    using UpdateTarget = void (*)(void*);
    const auto update = reinterpret_cast<UpdateTarget>(
        GetProcAddress(GetModuleHandleW(L"game.dll"), "?UpdateTarget@GameCamera@GAME@@QEAAXXZ"));
    if (void* camera = Standin_Camera()) update(camera);
}
