// Engine.dll's exported surface (clang, MSVC target). Bodies with behaviour call the
// stand-in's implementations in engine_impl.cpp (mingw).
#define STANDIN_MODULE_ENGINE
#include "game_decls.h"
#include "impl_api.h"

namespace GAME {
const Name Name::noName;
Engine* gEngine = nullptr;

float GetTimeScale() { return SI_SCALL(float); }
bool IsGameTimePaused() { return SI_SCALL(bool); }
void SetTimeScale(float scale) { SI_SCALL(void, scale); }

void Options::GetInt2(Int2Name name, int& width, int& height) {
    SI_CALL(void, name, &width, &height);
    Standin_Int2Option(name, &width, &height);
}

void Engine::ShowCinematicText(const WString& title, const WString& text, int type, const Color* color) {
    SI_CALL(void, &title, &text, type, color);
    Standin_NoteCinematic(title.data(), title.size(), text.data(), text.size(), type, color);
}

WorldCoords Entity::GetCoords() {
    SI_CALL(void);
    WorldCoords r;
    Standin_EntityCoords(this, &r, sizeof r);
    return r;
}

// The camera keeps its coordinates where an entity does.
WorldCoords WorldCamera::GetCoords() {
    SI_CALL(void);
    WorldCoords r;
    Standin_EntityCoords(this, &r, sizeof r);
    return r;
}

IntVec3 Region::GetOffsetFromWorld() const {
    SI_CALL(void);
    IntVec3 r;
    Standin_RegionOffset(this, &r.x);
    return r;
}

// Assigned into the caller's string, so a path of 16 characters or more is a block of the game's heap that the
// caller frees.
void Engine::GetBaseDataPathFromOptions(std::string& out, bool flag) {
    SI_CALL(void, &out, flag);
    char buf[1024];
    const size_t n = Standin_BaseDataPath(buf, sizeof buf);
    out.assign(buf, n);
}

unsigned int Object::GetObjectId() const {
    SI_CALL(void);
    return Standin_ObjectId(this);
}

const std::string& Object::GetObjectName() const {
    SI_CALL(void);
    return *static_cast<const std::string*>(Standin_ObjectName(this));
}

// The Crucible group's: the survival content, the object cache, the file system's partitions and the Lua manager
// (crucible/).
bool Engine::InitializeMod(const std::string& modName, const std::string& basePath) {
    SI_CALL(void, &modName, &basePath);
    return Standin_CrucibleInitializeMod(modName.data(), modName.size(), basePath.data(), basePath.size());
}

void Engine::LoadSurvival1Database() {
    SI_CALL(void);
    Standin_CrucibleLoadSurvivalDatabase(1);
}

void Engine::LoadSurvival2Database() {
    SI_CALL(void);
    Standin_CrucibleLoadSurvivalDatabase(2);
}

Object* ObjectManager::CacheObjectEx(const char* path, Object* owner, unsigned int flags) {
    SI_CALL(void, path, owner, flags);
    Standin_CrucibleCacheObject(path);
    return nullptr;
}

void FileSystem::RemoveSourcesFromPartition(int partition) {
    SI_CALL(void, partition);
    Standin_CrucibleRemoveSources(partition);
}

bool LuaManager::Load(const std::string& script) {
    SI_CALL(void, &script);
    return Standin_CrucibleLuaLoad(this, script.data(), script.size());
}

WString LocalizationManager::GetText(const char* tag) {
    SI_CALL(void, tag);
    unsigned short buf[1024];
    const size_t n = Standin_ManagerText(this, tag, buf, sizeof buf / sizeof buf[0]);
    return WString(buf, n);
}
}  // namespace GAME

extern "C" void** Standin_EngineGlobal() { return reinterpret_cast<void**>(&GAME::gEngine); }
