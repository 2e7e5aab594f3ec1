// The game's classes as the binding table names them, and the small value records that cross calls by value or
// by reference.
//
// Game objects are opaque: we hold pointers to them and read the few fields the features need through the
// per-class headers. The value records here have the game's layout because we build them or receive them.
// Enumerations of the game pass as 32-bit integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "hostapi/game_map.h"
#include "hostapi/game_string.h"
#include "hostapi/game_vector.h"

namespace GAME {

// Objects the game owns; only ever behind pointers and references.
class Actor;
class AmbianceManager;
class AnimationSet;
class Armor;
class AttachPoint;
class AttackInfo;
class AttributePak;
class CharAttribute;
class Character;
class CharacterBio;
class CheckedReader;
class CombatManager;
class ControllerBaseCharacter;
class ControllerCharacter;
class ControllerMonster;
class ControllerPlayer;
class DamageAttributeAbs;
class Database;
class DatabaseArchive;
class DayNightCycle;
class DebugRenderManager;
class Decoration;
class DurationDamageManager;
class EffectEntity;
class EndlessDungeon_Generator;
class Engine;
class Entity;
class EquipManager;
class Event;
class EventManager;
class FactionManager;
class FactionPack;
class FileSystem;
class FontStyle;
class GameCamera;
class GameEngine;
class GameEngineInboundInterface;
class GameInfo;
class GameTextString;
class GraphicsCanvas;
class GraphicsEngine;
class GraphicsFont2;
class GraphicsMTRenderer;
class GraphicsMesh;
class GraphicsMeshInstance;
class GraphicsScene;
class GraphicsTexture;
class HotSlotOption;
class HotSlotOptionPotion;
class Item;
class ItemArtifact;
class ItemArtifactFormula;
class ItemAttributeReset;
class ItemDevotionReset;
class ItemEnchantment;
class ItemEquipment;
class ItemRelic;
class ItemReplicaInfo;
class ItemSet;
class ItemTransmuter;
class Level;
class LoadTable;
class LocalizationManager;
class LootItemTableRandomizer_Dyn;
class LootItemTable_DynWeight;
class LootLoader;
class LuaManager;
class MarketMiniMart;
class Monster;
class NpcMerchant;
class Object;
class ObjectManager;
class OneShot;
class OneShot_Potion;
class OneShot_Scroll;
class Options;
class ParametersCombat;
class PetPen;
class PlayStats;
class PlayStatsDamageType;
class Player;
class PlayerHotSlotCtrl;
class PlayerManagerClient;
class Proxy;
class Quest2;
class QuestItem;
class RTTI_ClassInfo;
class RandomUniform;
class Region;
class RenderTexture;
class Resource;
class ResourceLoader;
class Skill;
class SkillActiveState;
class SkillAttribute;
class SkillManager;
class SkillModifierData;
class SkillProfile;
class SkillServices_Character;
class SkillState;
class Skill_DispelMagic;
class Skill_Passive;
class Skill_SpawnPet;
class SoundManager;
class SoundPak;
class StyleManager;
class TableDepot;
class TickManager;
class Timer;
class Viewport;
class Weapon;
class WinWindow;
class World;
class WorldCamera;
class WorldFrustum;

template <class T>
class Singleton;
template <class Controller, class Owner>
class ControllerAIStateT;

// Enumerations: 32-bit integers across calls.
enum CombatAttributeType : std::int32_t {};
enum EntityListType : std::int32_t {};
enum FactionType : std::int32_t {};
enum FontStyleFlag : std::int32_t {};
enum GraphicsXAlign : std::int32_t {};
enum GraphicsYAlign : std::int32_t {};
enum ItemClassification : std::int32_t {};
enum Item_Type : std::int32_t {};
enum LogPriority : std::int32_t {};
enum MonsterClassification : std::int32_t {};
enum SharedSave : std::int32_t {};

class Vec2 {
public:
    float x, y;
};

class Vec3 {
public:
    float x, y, z;
};

class IntVec3 {
public:
    std::int32_t x, y, z;
};

class Rect {
public:
    float x, y, width, height;
};

class Color {
public:
    float r, g, b, a;
};

// A 3x4 transform: basis rows, then the translation (points are row vectors).
class Coords {
public:
    float basis[3][3];
    Vec3 translation;
};

// A name the game interned (`Name::Create`). It has a constructor of its own in the game, so a static function
// returns it through a hidden result pointer. What it holds is the game's: room for an id or a pointer.
class Name {
public:
    alignas(8) std::uint8_t handle[8];
};

// A mesh's bounding box: six floats whose meaning is the game's.
class BoundingBox {
public:
    float b[6];
};

// A sphere in the coordinates of a region.
class Sphere {
public:
    Vec3 center;
    float radius;
};

// A position in a region.
class WorldVec3 {
public:
    Region* region;
    Vec3 position;
    std::uint32_t padding;
};

// A position in a region with its orientation; its first 24 bytes are a WorldVec3.
class WorldCoords {
public:
    Region* region;
    Vec3 origin;
    std::uint32_t padding;
    float basis[3][3];
};

// One line of a tooltip, as the game's mem::vector<GameTextLine> holds it.
class GameTextLine {
public:
    std::int32_t textClass;
    GameWString text;
    std::uint8_t flag;
    GraphicsTexture* image;
};

// The player's collections as the game engine keeps them (`GetPlayerTransmutes`, `GetPlayerFormulas`).
// An illusion the player collected: the game's std::pair of the item's record name and its appearance id.
struct TransmuteEntry {
    GameString recordName;
    std::uint32_t appearanceId;
};
// Illusions by the equipment slot they fit.
using TransmuteMap = mem::map<Item_Type, mem::vector<TransmuteEntry>>;
// Known blueprints: the blueprint's record name and its object id.
using FormulaMap = mem::map<GameString, std::uint32_t>;

static_assert(sizeof(Vec2) == 8 && sizeof(Vec3) == 12 && sizeof(IntVec3) == 12);
static_assert(sizeof(Rect) == 16 && sizeof(Color) == 16 && sizeof(Coords) == 48);
static_assert(sizeof(BoundingBox) == 24 && sizeof(Sphere) == 16 && offsetof(Sphere, radius) == 12);
static_assert(sizeof(WorldVec3) == 24 && offsetof(WorldVec3, position) == 8);
static_assert(sizeof(WorldCoords) == 64 && offsetof(WorldCoords, origin) == 8 && offsetof(WorldCoords, basis) == 24);
static_assert(offsetof(WorldCoords, basis[1]) == 36, "the second basis row lies at bytes 36 to 47");
static_assert(sizeof(GameTextLine) == 56 && offsetof(GameTextLine, text) == 8 && offsetof(GameTextLine, flag) == 40 &&
              offsetof(GameTextLine, image) == 48);
static_assert(sizeof(CombatAttributeType) == 4 && sizeof(EntityListType) == 4);
static_assert(sizeof(TransmuteEntry) == 40 && offsetof(TransmuteEntry, appearanceId) == 32);
static_assert(offsetof(TransmuteMap::node, value) == 0x20 && offsetof(TransmuteMap::value_type, second) == 8);
static_assert(offsetof(FormulaMap::node, value) == 0x20 && offsetof(FormulaMap::value_type, second) == 32);

}  // namespace GAME
