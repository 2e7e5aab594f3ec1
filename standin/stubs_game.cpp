// Game.dll's exported surface (clang, MSVC target). Bodies with behaviour call the
// stand-in's implementations in game_impl.cpp (mingw).
#define STANDIN_MODULE_GAME
#include "game_decls.h"
#include "impl_api.h"

namespace GAME {
// Null until it is set through the address that Standin_GameEngineGlobal hands out.
GameEngine* gGameEngine = nullptr;

std::string GameEngine::GetPlayerFolder(const std::string& name, bool a, bool b) const {
    SI_CALL(void, &name, a, b);
    // Asks for the length first with no buffer, then sizes the string to n and passes n + 1 as the
    // capacity, the extra unit being the string's terminator slot: a 5-character folder gives a
    // 5-character string written with capacity 6.
    const size_t n = Standin_PlayerFolder(name.data(), name.size(), a, b, nullptr, 0);
    std::string folder(n, '\0');
    Standin_PlayerFolder(name.data(), name.size(), a, b, folder.data(), n + 1);
    return folder;
}

// The Crucible group's: saves, the game's mode, the Lua start and character files (crucible/).
void GameEngine::GetSharedSavePath(SharedSave kind, std::string& out, bool a, bool b, bool c) const {
    SI_CALL(void, kind, &out, a, b, c);
    char path[1024];
    // GetGameMode is reached through a const_cast because this is const; the length is capped at
    // 1023, so assign never reads past the 1024-byte buffer.
    const size_t n = Standin_CrucibleSharedSavePath(kind, const_cast<GameEngine*>(this)->GetGameMode(), path, sizeof path);
    out.assign(path, n < sizeof path ? n : sizeof path - 1);
}

// The kind numbers pair each load with its save: 0 for formulas, 1 for the transfer stash, 4 for
// transmutes.
void GameEngine::LoadPlayerFormulas() {
    SI_CALL(void);
    Standin_CrucibleLoadShared(this, 0);
}

void GameEngine::LoadPlayerTransfer() {
    SI_CALL(void);
    Standin_CrucibleLoadShared(this, 1);
}

void GameEngine::LoadPlayerTransmutes() {
    SI_CALL(void);
    Standin_CrucibleLoadShared(this, 4);
}

// Same kind numbers as the matching loads above.
void GameEngine::SaveFormulas() {
    SI_CALL(void);
    Standin_CrucibleSaveShared(this, 0);
}

void GameEngine::SaveTransferStash() {
    SI_CALL(void);
    Standin_CrucibleSaveShared(this, 1);
}

void GameEngine::SaveTransmutes() {
    SI_CALL(void);
    Standin_CrucibleSaveShared(this, 4);
}

void GameEngine::SetGameMode(unsigned int mode) {
    SI_CALL(void, mode);
    Standin_CrucibleModeSet(mode);
}

void GameEngine::PostLuaInitialize() { SI_CALL(void); }

bool Player::ReadNewFormatHeader(CheckedReader& reader, WString& name, bool& a, std::string& b, unsigned int& c,
                                 bool& d, unsigned char& e) {
    // Static, so it is recorded without an object; when the parse fails, false is returned and
    // every output is left untouched.
    SI_SCALL(bool, &reader, &name, &a, &b, &c, &d, &e);
    char readName[128], classTag[128];
    if (!Standin_CrucibleParseHeader(&reader, readName, sizeof readName, classTag, sizeof classTag, &c)) return false;
    unsigned short wide[128];
    size_t n = 0;
    // Widens each byte of the NUL-terminated name to one 16-bit unit by zero extension, so 0xE4
    // becomes U+00E4.
    for (; readName[n]; ++n) wide[n] = static_cast<unsigned char>(readName[n]);
    name.assign(wide, n);
    b.assign(classTag, __builtin_strlen(classTag));
    // Header flags that are not parsed are reported as false, and e as 0.
    a = d = false;
    e = 0;
    return true;
}

WString Player::GetClassNameA() {
    SI_CALL(void);
    unsigned short text[256];
    // Only the units that Standin_CrucibleClassName reports are used, out of a buffer of 256.
    return WString(text, Standin_CrucibleClassName(text, sizeof text / sizeof text[0]));
}

std::string GameEngine::GetBaseFolder() {
    SI_SCALL(void);
    char buf[1024];
    const size_t n = Standin_BaseFolder(buf, sizeof buf);
    return std::string(buf, n);
}

// Combat: characters keep their life, and their combat managers the attacker and the rules of the hit.
double Character::GetCurrentLife() const {
    SI_CALL(void);
    return Standin_CharacterLife(this);
}

int Character::GetLifeState() const {
    SI_CALL(void);
    return static_cast<int>(Standin_CharacterLifeState(this));
}

PetPen* Character::GetPetPen() const {
    SI_CALL(void);
    return static_cast<PetPen*>(Standin_CharacterPetPen(this));
}

bool CombatManager::ApplyDamage(float damage, const PlayStatsDamageType& kind, CombatAttributeType type,
                                const mem::vector<unsigned int>& ids) {
    SI_CALL(void, damage, &kind, type, &ids);
    // Only this and the damage reach the implementation; kind, type and the id list are recorded
    // by SI_CALL alone.
    return Standin_CombatApplyDamage(this, damage);
}

unsigned int CombatManager::GetAttackerId() const {
    SI_CALL(void);
    return Standin_CombatAttackerId(this);
}

bool CombatManager::TakeAttack(ParametersCombat& params, SkillManager& skills, CharacterBio& bio) {
    SI_CALL(void, &params, &skills, &bio);
    // Only the parameters' address reaches the implementation; skills and bio are only journalled.
    return Standin_CombatTakeAttack(this, &params);
}
}  // namespace GAME

// Hands out the global's address so that the pointer can be set or read from outside this module.
extern "C" void** Standin_GameEngineGlobal() { return reinterpret_cast<void**>(&GAME::gGameEngine); }
