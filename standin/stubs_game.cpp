// Game.dll's exported surface (clang, MSVC target). Bodies with behaviour call the
// stand-in's implementations in game_impl.cpp (mingw).
#define STANDIN_MODULE_GAME
#include "game_decls.h"
#include "impl_api.h"

namespace GAME {
GameEngine* gGameEngine = nullptr;

std::string GameEngine::GetPlayerFolder(const std::string& name, bool a, bool b) const {
    SI_CALL(void, &name, a, b);
    const size_t n = Standin_PlayerFolder(name.data(), name.size(), a, b, nullptr, 0);
    std::string folder(n, '\0');
    Standin_PlayerFolder(name.data(), name.size(), a, b, folder.data(), n + 1);
    return folder;
}

std::string GameEngine::GetBaseFolder() {
    SI_SCALL(void);
    char buf[1024];
    const size_t n = Standin_BaseFolder(buf, sizeof buf);
    return std::string(buf, n);
}
}  // namespace GAME

extern "C" void** Standin_GameEngineGlobal() { return reinterpret_cast<void**>(&GAME::gGameEngine); }
