// The world the overlay draws over, as Engine.dll models it: interned names, meshes with attach points and a bounding
// box, actors that carry a mesh instance and an icon height, and the game camera that projects world points into the
// frame's viewport (a pinhole looking from its eye along its third basis row).
//
// Offsets marked "game" are the game's; the others are the stand-in's choice. Plain C types only: the exported stubs
// (clang, MSVC target) call the first block; scenarios and tests build the world through the second.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- behind the exported stubs (Engine.dll)
unsigned int Standin_NameCreate(const char* text);
const void* Standin_ActorMeshInstance(const void* actor);
const void* Standin_InstanceMesh(const void* instance);
// The attach point of `mesh` that `nameId` names; null when it has none.
const void* Standin_MeshAttachPoint(const void* mesh, unsigned int nameId);
const float* Standin_MeshBoundingBox(const void* mesh);
// The coordinates (a 3x4 transform: basis rows, then the translation) of `actor`'s attach point `nameId`, in its
// region: its placement with the point's offset turned by it; the placement's origin when its mesh lacks the point.
void Standin_AttachedCoords(const void* actor, unsigned int nameId, float* coords);
int Standin_IconPosition(const void* actor);
// `point` (a WorldVec3) on the screen through `camera` into `viewport`; (-1, -1) at or behind the eye.
void Standin_Project(const void* camera, const void* point, const void* viewport, float* xy);

// ---- behind the exported stubs (Game.dll): the characters of the world (Standin_MakeWorldCharacter) answer from
// their own state; any other object gets the call's configured result, `fallback`.
enum StandinCharacterFlag { kStandinHiding, kStandinTargetable, kStandinInvincible, kStandinGod, kStandinTeleporting };
bool Standin_CharacterFlag(const void* character, int flag, bool fallback);
void Standin_SetGodMode(void* character, bool god);
unsigned int Standin_ActionStateOf(const void* character, unsigned int fallback);
float Standin_LifeLimitOf(const void* character, float fallback);
float Standin_ManaLimitOf(const void* character, float fallback);
int Standin_ClassificationOf(const void* monster, int fallback);
unsigned int Standin_LeaderOf(const void* monster, unsigned int fallback);
void* Standin_PlayStatsOf(const void* character, void* fallback);
// A character's skill manager (game: embedded at + 0x798).
void* Standin_SkillManagerOfWorld(const void* character, void* fallback);
unsigned int Standin_HitsReceived(const void* playStats, unsigned int fallback);
bool Standin_IsFoe(const void* of, const void* character, bool fallback);
// The party (GameEngine::GetPlayerManagerClient's object): players in its list and their names.
bool Standin_PlayerInList(const void* manager, unsigned int playerId);
unsigned long long Standin_PartyPlayerName(unsigned int playerId, unsigned short* out, unsigned long long cap);

// ---- for scenarios and tests
#if defined(STANDIN_ENGINE_BUILD) || defined(STANDIN_MODULE_ENGINE)
#define STANDIN_WORLD_ENGINE_API __declspec(dllexport)
#else
#define STANDIN_WORLD_ENGINE_API __declspec(dllimport)
#endif

struct StandinAttachPoint {
    const char* name;
    float offset[3];  // from the actor's origin, in its own axes
};
// A mesh with these attach points (names interned as the game's Name::Create does) and bounding box; it lasts
// the process. Null once 256 were made.
STANDIN_WORLD_ENGINE_API void* Standin_NewMesh(const struct StandinAttachPoint* points, size_t count,
                                               const float box[6]);
// Gives `actor` a mesh instance holding `mesh` (which may be null: an instance without a mesh), or, with `present`
// false, no instance at all.
STANDIN_WORLD_ENGINE_API void Standin_SetMeshInstance(void* actor, bool present, void* mesh);
STANDIN_WORLD_ENGINE_API void Standin_SetIconPosition(void* actor, int height);
// Gives a character its description tag (game: the game's string at + 0x408), on the game's heap when long.
STANDIN_WORLD_ENGINE_API void Standin_SetDescriptionTag(void* character, const char* tag);
// The id Name::Create gave `text`; 0 while it was never created.
STANDIN_WORLD_ENGINE_API unsigned int Standin_NameId(const char* text);

// Places the game camera (GameEngine::GetCamera's object) at `eye` in `region`, looking at `target`, with a vertical
// half field of view in radians; its distance (game: + 0x08) is the one from eye to target. Its virtual function in
// slot 3 answers with the eye's world position (in no region until it is placed).
STANDIN_WORLD_ENGINE_API void Standin_PlaceCamera(void* camera, void* region, const float eye[3],
                                                  const float target[3], float halfFieldOfView);
// The frame object's viewport (game: + 0x60): its origin and size on the screen.
STANDIN_WORLD_ENGINE_API void Standin_SetViewport(void* frame, float width, float height);
// What the camera makes of a point of `region` (the same projection as GAME::WorldCamera::Project).
STANDIN_WORLD_ENGINE_API void Standin_ProjectPoint(void* camera, void* frame, void* region, const float xyz[3],
                                                   float* xy);

#if defined(STANDIN_GAME_BUILD) || defined(STANDIN_MODULE_GAME)
#define STANDIN_WORLD_GAME_API __declspec(dllexport)
#else
#define STANDIN_WORLD_GAME_API __declspec(dllimport)
#endif

// What a character of the world is, beyond its life (overlay/combat.h) and place: kept in the object (stand-in's
// choice), so that a test changes it through the pointer Standin_WorldCharacter gives.
struct StandinCharacterState {
    unsigned int marker;
    int classification;     // Monster::GetMonsterClassification
    unsigned int leader;    // Monster::GetLeader: the id of the player whose pet it is; 0: nobody's
    unsigned int actionState;
    float lifeLimit;
    float manaLimit;
    unsigned int hitsReceived;  // PlayStats::GetHitsReceived of its play statistics
    bool flags[5];              // by StandinCharacterFlag
    bool foe;                   // FactionManager::IsFoe of the main player and it
};
// Makes `character` a character of the world: targetable, a foe, alive at its life limit, with this state.
STANDIN_WORLD_GAME_API struct StandinCharacterState* Standin_MakeWorldCharacter(void* character, float lifeLimit);
// Its state; null for an object that is no character of the world.
STANDIN_WORLD_GAME_API struct StandinCharacterState* Standin_WorldCharacter(void* character);
// The game's party: these players, in this order, with these names (the player manager of
// GameEngine::GetPlayerManagerClient, its id list at + 0x18); `inList` false leaves one out of IsPlayerInList.
// The faction manager (game engine + 0xe8) comes with it.
STANDIN_WORLD_GAME_API void Standin_SetParty(void* const* players, const wchar_t* const* names, size_t count);
STANDIN_WORLD_GAME_API void Standin_SetInPartyList(unsigned int playerId, bool inList);
// Called by Standin_SetupHostObjects.
void Standin_SetupWorld(void);

// The game's list of text lines as BuildLifeDisplayLine's second argument holds it (game: its sentinel at + 0x60,
// the count at + 0x68): a new empty one; and its lines taken out as the game destroys them, "style|text" each
// (ASCII), one per line into `out`: strings and nodes go back to the game's heap, so one that came from another
// heap is a foreign free. Returns how many lines there were.
STANDIN_WORLD_GAME_API void* Standin_NewTextLineList(void);
STANDIN_WORLD_GAME_API size_t Standin_TakeTextLines(void* list, char* out, size_t cap);
// A life or energy globe's text object (game: x at + 0x68, the three numbers at + 0x7c, the mode at + 0x8c, the
// text at + 0x90), and what it shows: its text (ASCII) and mode. The text goes back to the game's heap when read.
STANDIN_WORLD_GAME_API void* Standin_NewGlobeText(float x, int value, int limit, int base);
STANDIN_WORLD_GAME_API int Standin_TakeGlobeText(void* globe, char* out, size_t cap);
// The numbers the game gives a globe before it has its text built, and the text (ASCII) it shows, left in place.
STANDIN_WORLD_GAME_API void Standin_SetGlobeNumbers(void* globe, float x, int value, int limit);
STANDIN_WORLD_GAME_API int Standin_GlobeTextNow(const void* globe, char* out, size_t cap);

#ifdef __cplusplus
}
#endif

// Actors (stand-in's choice).
#define STANDIN_ACTOR_MESH_INSTANCE 0x4e00  // the mesh instance; null: none
#define STANDIN_ACTOR_ICON_POSITION 0x4e08  // i32
#define STANDIN_CHARACTER_STATE 0x4e10      // struct StandinCharacterState
#define STANDIN_CHARACTER_PLAY_STATS 0x4e80  // its play statistics, 0x80 bytes
// The frame object's viewport (game) and, in it, x, y, width, height as floats (stand-in's choice).
#define STANDIN_FRAME_VIEWPORT 0x60
