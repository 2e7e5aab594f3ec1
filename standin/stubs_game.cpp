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

// Combat: characters keep their life, and their combat managers the attacker and the rules of the hit.
double Character::GetCurrentLife() const {
    SI_CALL(void);
    return Standin_CharacterLife(this);
}

unsigned int Character::GetLifeState() const {
    SI_CALL(void);
    return Standin_CharacterLifeState(this);
}

PetPen* Character::GetPetPen() const {
    SI_CALL(void);
    return static_cast<PetPen*>(Standin_CharacterPetPen(this));
}

bool CombatManager::ApplyDamage(float damage, const PlayStatsDamageType& kind, CombatAttributeType type,
                                const mem::vector<unsigned int>& ids) {
    SI_CALL(void, damage, &kind, type, &ids);
    return Standin_CombatApplyDamage(this, damage);
}

unsigned int CombatManager::GetAttackerId() const {
    SI_CALL(void);
    return Standin_CombatAttackerId(this);
}

bool CombatManager::TakeAttack(ParametersCombat& params, SkillManager& skills, CharacterBio& bio) {
    SI_CALL(void, &params, &skills, &bio);
    return Standin_CombatTakeAttack(this, &params);
}
}  // namespace GAME

extern "C" void** Standin_GameEngineGlobal() { return reinterpret_cast<void**>(&GAME::gGameEngine); }
