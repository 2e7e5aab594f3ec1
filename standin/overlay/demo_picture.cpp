#include "overlay/demo_picture.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frames/game_frames.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "localization/localization.h"
#include "overlay/combat.h"
#include "overlay/session_standin.h"
#include "overlay/world.h"
#include "pickup/pickup.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

namespace {

void SetFloat(const char* key, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Standin_SetResult(key, bits);
}

uint32_t IdOf(const void* object) {
    uint32_t id;
    std::memcpy(&id, static_cast<const char*>(object) + kObjectId, sizeof id);
    return id;
}

alignas(16) unsigned char g_playStats[0x100];
alignas(16) unsigned char g_region[0x100];

// A character of the world where the camera sees it: its name, its life of `limit`, a head for its texts.
void Stand(void* character, void* mesh, const char* tag, const wchar_t* name, int classification, float limit,
           double life, float x, float z) {
    Standin_MakeWorldCharacter(character, limit)->classification = classification;
    Standin_SetLife(character, life, standin::kAlive);
    Standin_SetDescriptionTag(character, tag);
    Standin_SetTagText(tag, name);
    Standin_SetMeshInstance(character, true, mesh);
    Standin_PlaceEntity(character, g_region, x, 0, z);
}

}  // namespace

bool Standin_DemoPicture(const wchar_t* path) {
    if (Standin_HudByte() == 0) Standin_PressKeys({VK_CONTROL, VK_F1});  // the boxes show only with the HUD
    void* player = Standin_HostObjects()->player;
    Standin_MakeCombatant(player, 12000);
    const uint32_t me = IdOf(player);

    // Ten minutes of play (the session began with the demo's first frame, the player without money or experience):
    // what the player has now, and what the game makes of his abilities.
    for (int second = 0; second < 600; ++second) Standin_RunFrame(1000);
    Standin_SetResult("?GetCurrentMoney@Character@GAME@@", 24650);
    Standin_SetResult("?GetExperiencePoints@Character@GAME@@", 185000);
    Standin_SetResult("?GetNextLevelExperience@Character@GAME@@", 700000);
    Standin_SetResult("?GetPlayStats@Character@GAME@@", reinterpret_cast<uint64_t>(g_playStats));
    SetFloat("?DesignerCalculateOffensiveAbility@Character@GAME@@", 2104.6);
    SetFloat("?DesignerCalculateDefensiveAbility@Character@GAME@@", 1874.2);
    SetFloat("?DesignerCalculateProbabilityToHit@Character@GAME@@", 96.4);
    SetFloat("?DesignerCalculateCriticalChance@Character@GAME@@", 0.112);
    Standin_SetCanvas(1280, 720);

    // A fight: the player and his wolf against two monsters, which strike back, and more coming; the camera looks
    // down on them, and Kelvane shows everyone's name, life and bar over their heads.
    void* ghoul = Standin_NewCombatant("Monster", "records/creatures/enemies/ghoul.dbr", 1e9);
    void* wraith = Standin_NewCombatant("Monster", "records/creatures/enemies/wraith.dbr", 1e9);
    void* wolf = Standin_NewCombatant("Monster", "records/creatures/pets/wolf.dbr", 1e9);
    const uint32_t wolfId = IdOf(wolf);
    Standin_SetPets(player, &wolfId, 1);
    const StandinAttachPoint head{"HeadFXUP", {0, 2.0f, 0}};
    const float box[6] = {0, 0, 0, 1, 2, 1};
    void* mesh = Standin_NewMesh(&head, 1, box);
    Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<uint64_t>(g_region));
    Standin_SetViewport(Standin_HostObjects()->frame, 1280, 720);
    const float eye[3] = {0, 15, -12};
    const float target[3] = {0, 0, 3};
    Standin_PlaceCamera(Standin_Camera(), g_region, eye, target, 0.5f);
    Stand(player, mesh, "tagPlayerAshwarden", L"Ashwarden", 0, 14000, 12000, 0, -1);
    const wchar_t* partyNames[] = {L"Ashwarden"};
    Standin_SetParty(&player, partyNames, 1);
    Stand(ghoul, mesh, "tagEnemyGhoul", L"Ghoul", 0, 16000, 16000, -3, 3);
    Stand(wraith, mesh, "tagEnemyWraithLord", L"Wraith Lord", 3, 9000, 9000, 2.5f, 4.5f);
    Stand(wolf, mesh, "tagPetWolf", L"Wolf", 0, 3000, 3000, 3.5f, 1.0f);
    Standin_WorldCharacter(wolf)->leader = me;
    Standin_WorldCharacter(wolf)->foe = false;
    const struct {
        const char* record;
        const char* tag;
        const wchar_t* name;
        int classification;
        float limit, life, x, z;
    } coming[] = {
        {"records/creatures/enemies/skeleton.dbr", "tagEnemySkeleton", L"Skeleton", 0, 2600, 2100, -5.5f, 7},
        {"records/creatures/enemies/skeleton.dbr", "tagEnemySkeleton", L"Skeleton", 0, 2600, 900, 5.5f, 8},
        {"records/creatures/enemies/witch.dbr", "tagEnemyBloodWitch", L"Blood Witch", 1, 5200, 3900, 0, 9},
    };
    for (const auto& c : coming)
        Stand(Standin_NewCombatant("Monster", c.record, c.life), mesh, c.tag, c.name, c.classification, c.limit, c.life,
              c.x, c.z);
    uint32_t frameCount = 1000;
    for (int second = 0; second < 4; ++second) {
        Standin_Hit(ghoul, me, 1840.0f + 70.0f * second, 8);     // lightning
        Standin_Hit(wraith, me, 1325.0f, 5);                      // cold
        Standin_Hit(ghoul, me, 612.0f, 6);                        // fire
        Standin_Hit(wraith, wolfId, 488.0f + 20.0f * second, 4);  // physical
        Standin_Hit(player, IdOf(ghoul), 236.0f, 9);              // vitality
        Standin_Hit(player, IdOf(wraith), 158.0f + 10.0f * second, 5);
        for (int frame = 0; frame < 13; ++frame) {
            frameCount += 5;
            Standin_SetResult("?GetFrameCount@Engine@GAME@@", frameCount);
            Standin_UpdatePlayers(&player, 1, 80);
            Standin_RunFrame(80);
        }
    }
    Standin_Hit(player, IdOf(wraith), 170.0f, 5);  // the cold hurts now: its row stands out
    Standin_RunFrame(80);

    const uint64_t from = Standin_JournalSize();
    Standin_RunFrame(16);
    std::size_t lines = 0;
    std::size_t bars = 0;
    for (const CanvasCall& c : Standin_CanvasCalls(from)) {
        if (c.kind == "box" || (c.kind == "text" && c.xAlign == 1)) ++lines;
        if (c.kind == "rect") ++bars;  // a bar is three rectangles: its ground, its frame and its fill
    }
    bars /= 3;
    const bool saved = Standin_SaveCanvas(path);
    std::printf("  The game draws its interface, and Kelvane its info boxes over it: %zu lines in the last frame;\n"
                "  and over the characters their names, life and %zu health bars\n",
                lines, bars);
    std::printf("  %ls%ls\n", saved ? L"A picture of that frame: " : L"The picture could not be saved: ", path);
    return saved && lines != 0 && bars != 0;
}
