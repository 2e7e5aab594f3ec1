// The stand-in game's own declarations of the functions that Game.dll and Engine.dll
// export: real classes in namespace GAME, with access, virtual, static and const as the
// game has them. Compiled by clang for the MSVC target, they give every export its
// genuine decorated name and Microsoft's calling rules. Written from what the DLL's
// callers pass and rely on, never from the DLL's own table, so that any disagreement
// shows up as a binding that comes back null.
//
// Each body is a thin stub: it records the call and returns a neutral or configured
// value (stub_support.h); functions with behaviour call into impl_*.cpp.
//
// Where the game's declaration is open to more than one reading (an integer kind, an enumeration, the const of
// what a pointer points to, a result nobody reads, arguments the DLL only passes on), these declarations mostly
// take the reading of the DLL's table; for the functions marked "another reading" below they take another one
// that the game may have, which the DLL binds only by the game's own declaration (standin/README.md).
//
// STANDIN_MODULE_GAME / STANDIN_MODULE_ENGINE select which module's classes get
// exported; STANDIN_VARIANT declares three functions in ways the DLL must refuse
// (Character::IsGod not const, Player::HasToken taking a C text, Item::Sparkle, which
// the DLL replaces, taking an integer) for the tests of a game it cannot bind.
#pragma once
#include "overlay/session_standin.h"
#include "stub_support.h"
#include "loot/loot_api.h"
#include "items/game_text_line.h"
#include "items/items_api.h"
#include "crucible/crucible_api.h"
#include "localization/localization_impl.h"
#include "content/content_impl.h"
#include "overlay/canvas_api.h"
#include "configurator/options_api.h"
#include "overlay/world.h"
#include "potions/potions_api.h"
#include "menu/menu_api.h"
#include "kills/kills_api.h"
#include "pickup/pickup_api.h"
#include "rules/rules_api.h"
#include "drops/drops_api.h"
#include "overlay/skills_api.h"

#if defined(STANDIN_MODULE_ENGINE)
// Only the module being built exports these members. In the other module, and in any other
// includer, the macros expand to nothing and the same classes serve as plain declarations.
#define SI_ENGINE __declspec(dllexport)
#define SI_GAME
#elif defined(STANDIN_MODULE_GAME)
#define SI_ENGINE
#define SI_GAME __declspec(dllexport)
#else
#define SI_ENGINE
#define SI_GAME
#endif

#ifdef STANDIN_VARIANT
#define SI_VARIANT_CONST
// Picks the variant spelling of a parameter type under STANDIN_VARIANT and the standard spelling
// otherwise. A parameter's type is part of Microsoft's decorated name, so the two builds export
// different symbols.
#define SI_VARIANT(standard, variant) variant
#else
// Empty under the variant, so a member marked with it loses const. The const of the object is
// spelled into the decorated name, which therefore changes.
#define SI_VARIANT_CONST const
#define SI_VARIANT(standard, variant) standard
#endif

namespace GAME {
// Built from 16-bit units to match the unsigned short buffers that the helpers fill. The element
// type appears in every decorated name that takes or returns this string.
typedef std::basic_string<unsigned short> WString;  // the game's wide text

// Declared with the class key because Microsoft's decoration writes a class differently from a
// struct. The key must agree wherever one of these names appears in a signature, or the export's
// name changes.
class Actor; class AmbianceManager; class AnimationSet; class AttackInfo; class Character; class CharacterBio;
class CheckedReader; class CombatManager; class ControllerPlayer; class DatabaseArchive; class DebugRenderManager;
class DurationDamageManager; class EndlessDungeon_Generator; class Entity; class EquipManager; class EventManager;
class FileSystem; class GameCamera; class GameInfo; class GameTextString; class GraphicsCanvas; class GraphicsEngine;
class GraphicsFont2; class GraphicsMesh; class GraphicsMeshInstance; class GraphicsScene; class GraphicsTexture;
class Item; class ItemArtifact; class Level; class LoadTable; class LuaManager; class Monster; class Object;
class ObjectManager; class Options; class ParametersCombat; class PetPen; class Player; class PlayerHotSlotCtrl;
class PlayerManagerClient; class PlayStats; class PlayStatsDamageType; class RandomUniform; class Region;
class RenderTexture; class ResourceLoader; class Skill; class SkillActiveState; class SkillManager;
class SkillModifierData; class SkillProfile; class SkillState; class SoundManager; class SoundPak; class StyleManager;
class FontStyle; class Timer; class World; class WorldCamera; class WorldFrustum; class Event; class Database;
class HotSlotOption; class AttachPoint; class Resource; class Viewport;

// Enumerations pass as 32-bit integers.
enum LogPriority : int {};
enum EntityListType : int {};
enum SharedSave : int {};
enum FactionType : int {};
enum FontStyleFlag : int {};
enum CombatAttributeType : int {};
enum Item_Type : int {};
enum ItemClassification : int {};
enum MonsterClassification : int {};
enum GraphicsXAlign : int {};
enum GraphicsYAlign : int {};
// Another reading: the DLL's table has these as unsigned integers.
enum Character_ActionState : unsigned {};  // 18 is dying
enum EquipLocation : int {};

// Plain records (layouts the DLL reads are fixed; the rest is ours to choose).
class Vec2 { public: float x, y; };
class Vec3 { public: float x, y, z; };
class IntVec3 { public: int x, y, z; };
class Int2 { public: int x, y; };
class Rect { public: float x, y, width, height; };
class Color { public: float r, g, b, a; };
// Holds three basis vectors first and the origin last, 48 bytes. GetRegionCoords and
// Actor::GetAttachedCoords build and fill it in that order.
class Coords { public: Vec3 basis[3]; Vec3 origin; };
class Sphere { public: Vec3 center; float radius; };
class BoundingBox { public: float b[6]; };
// The region pointer at 0, the position at 8 and the pad at 20 make up its 24 bytes. Its
// constructors give it class semantics, unlike the plain records above.
class WorldVec3 {
public:
    Region* region;
    Vec3 position;
    unsigned int pad;
    WorldVec3() : region(nullptr), position{}, pad(0) {}
    // The exported constructor records the region and a pointer to the vector, then fills every
    // field, the pad included. A copy therefore carries no leftover bytes.
    SI_ENGINE WorldVec3(Region* r, const Vec3& v) { SI_CALL(void, r, &v); region = r; position = v; pad = 0; }
    // These accessors only record the call before reading the fields. A caller gets back exactly
    // the region and position it stored.
    SI_ENGINE Region* GetRegion() const {
        SI_CALL(void);
        return region;
    }
    SI_ENGINE const Vec3& GetRegionPosition() const { SI_CALL(void); return position; }
};
static_assert(sizeof(WorldVec3) == 24, "world position copied whole into floating-text events");
// A position in a region with its orientation: x, y, z at 0x08 (as the camera's coordinates are read), so
// that its first 24 bytes are a WorldVec3.
class WorldCoords {
public:
    // The 8-byte region, 12-byte origin and 4-byte pad fill the first 24 bytes, and the basis adds
    // 36. That is 60 bytes, rounded up to 64 by the pointer's 8-byte alignment, as the assertion
    // below requires.
    Region* region;
    Vec3 origin;
    unsigned int pad;
    Vec3 basis[3];
    WorldCoords() : region(nullptr), origin{}, pad(0), basis{} {}
    // Copies the origin and basis out of a Coords, which lists them in the opposite order, and
    // clears the pad so that the record compares equal byte for byte.
    SI_ENGINE WorldCoords(Region* r, const Coords& c) {
        SI_CALL(void, r, &c);
        region = r;
        origin = c.origin;
        pad = 0;
        for (int i = 0; i < 3; ++i) basis[i] = c.basis[i];
    }
    // Not const, so its decorated name carries a non-const object. It rebuilds a fresh Coords in
    // Coords order, and that 48-byte result returns through a hidden pointer.
    SI_ENGINE Coords GetRegionCoords() {
        SI_CALL(void);
        Coords c;
        for (int i = 0; i < 3; ++i) c.basis[i] = basis[i];
        c.origin = origin;
        return c;
    }
};
static_assert(__builtin_offsetof(WorldCoords, origin) == 8 && sizeof(WorldCoords) == 64, "x, y, z of a world position");
// An interned name. Its own constructor makes it a class that a static function returns through a hidden pointer.
class Name {
public:
    // The interned id. Create fills it from Standin_NameCreate, and Actor and GraphicsMesh pass
    // only this id on to their helpers.
    unsigned int id;
    constexpr Name() : id(0) {}
    // Exported as static data, so callers find it by its decorated name just as they find the
    // functions. The constexpr default constructor gives it id zero.
    SI_ENGINE static const Name noName;
    SI_ENGINE static Name Create(const char* text) {
        SI_SCALL(void, text);
        Name name;
        name.id = Standin_NameCreate(text);
        return name;
    }
};
// Three pointers, 24 bytes: the vtable, the class name and the parent's info. Every
// GetRTTIClassInfo below returns a reference of this type yielded by SI_CALL.
class RTTI_ClassInfo { public: void* vtable; const char* name; const RTTI_ClassInfo* parent; };
// Opaque 0x140 bytes. The only field read here is the std::string at offset 8, which
// Item::CreateItem takes as the base record.
class ItemReplicaInfo { public: unsigned char bytes[0x140]; };
// The player's collections: known blueprints (record name, object id) and collected illusions by equipment slot
// (record name, appearance id).
typedef mem::map<std::string, unsigned int> PlayerFormulas;
typedef mem::map<Item_Type, mem::vector<std::pair<std::string, unsigned int>>> PlayerTransmutes;

// ---------------------------------------------------------------- engine.dll
SI_ENGINE float GetTimeScale();
SI_ENGINE bool IsGameTimePaused();
SI_ENGINE void SetTimeScale(float scale);

// The class-level export marks every member, inline and virtual bodies included, for export when
// building engine.dll. The same holds for each SI_ENGINE and SI_GAME class below.
class SI_ENGINE Actor {
public:
    // Coords is 48 bytes, so it returns through a hidden pointer. The helper gets the attach
    // point's id and writes twelve floats starting at the first basis vector.
    virtual Coords GetAttachedCoords(const Name& attachPoint) {
        SI_CALL(void, &attachPoint);
        Coords coords;
        Standin_AttachedCoords(this, attachPoint.id, &coords.basis[0].x);
        return coords;
    }
    // The tag lies where a character keeps it (+ 0x408).
    const std::string& GetDescriptionTag() const {
        SI_CALL(void);
        return *reinterpret_cast<const std::string*>(reinterpret_cast<const char*>(this) + 0x408);
    }
    int GetIconPosition() const {
        SI_CALL(void);
        return Standin_IconPosition(this);
    }
    GraphicsMeshInstance* GetMeshInstance() const {
        SI_CALL(void);
        return static_cast<GraphicsMeshInstance*>(const_cast<void*>(Standin_ActorMeshInstance(this)));
    }
    // Virtual, and virtual is spelled into the decorated name. The scale is recorded and passed to
    // Standin_SetEntityScale with the object.
    virtual void SetScale(float scale) {
        SI_CALL(void, scale);
        Standin_SetEntityScale(this, scale);
    }
};

class SI_ENGINE AmbianceManager {
public:
    // SI_CALL records the call with its arguments and yields a value of the named type. These
    // accessors return that value untouched.
    bool GetIsDay() const { return SI_CALL(bool); }
    float GetTime() const { return SI_CALL(float); }
    void SetTime(float hour) { SI_CALL(void, hour); }
    void SetTimeEnabled(bool enabled) { SI_CALL(void, enabled); }
};

class SI_ENGINE DayNightCycle {
public:
    // The game's sun stands overhead.
    Vec3 GetLightDirection(float hour, bool flag) {
        SI_CALL(void, hour, flag);
        return Vec3{0.0f, -1.0f, 0.0f};
    }
};

class SI_ENGINE EffectEntity {
public:
    virtual const RTTI_ClassInfo& GetRTTIClassInfo() const { return SI_CALL(const RTTI_ClassInfo&); }
    void StartEmitting() { SI_CALL(void); }
    void StopEmitting() { SI_CALL(void); }
};

class SI_ENGINE Engine {
public:
    void AddStatisticText(const char* text) {
        SI_CALL(void, text);
        Standin_StatisticText(text);
    }
    void ClearCinematicText() { SI_CALL(void); }
    // Returns whatever reference SI_CALL yields. The stub keeps no string of its own.
    const std::string& GetAreaNameTag() const { return SI_CALL(const std::string&); }
    void GetBaseDataPathFromOptions(std::string& out, bool flag);
    DatabaseArchive* GetDatabaseArchive() { return SI_CALL(DatabaseArchive*); }
    FileSystem* GetFileSystem() { return SI_CALL(FileSystem*); }
    unsigned int GetFrameCount() const { return SI_CALL(unsigned int); }
    GameInfo* GetGameInfo() { return SI_CALL(GameInfo*); }
    GraphicsEngine* GetGraphicsEngine() const { return SI_CALL(GraphicsEngine*); }
    bool GetIdle() const { return SI_CALL(bool); }
    // The helper fills the 1024-byte buffer and returns the length it used, which bounds the
    // string built from it. The string returns through a hidden pointer placed after the object.
    std::string GetLogPath() const {
        SI_CALL(void);
        char path[1024];
        return std::string(path, Standin_LogPath(path, sizeof path));
    }
    std::string GetNormalSettingsPath() const {
        SI_CALL(void);
        char path[512];
        return std::string(path, Standin_NormalSettingsPath(path, sizeof path));
    }
    Options* GetOptions() { return SI_CALL(Options*); }
    ResourceLoader* GetResourceLoader() { return SI_CALL(ResourceLoader*); }
    // Static, so its decorated name has no object qualifier, and the call is recorded with
    // SI_SCALL because there is no object.
    static const char* GetVersion() {
        SI_SCALL(void);
        return "1.2.0.6";  // menu/menu.h: kGameVersion
    }
    bool HasSurvivalDLC() const { return SI_CALL(bool); }
    // Another reading: the engine's start takes what the game's start hands it (the DLL's table names none of it
    // and passes it all on): a float in a vector register, three on the stack. Each is checked on arrival, and the
    // answer is whether all arrived whole.
    virtual bool Initialize(void* instance, float gamma, const char* commandLine, int width, int height,
                            double frameSeconds) {
        SI_CALL(void, instance, gamma, commandLine, width, height, frameSeconds);
        return Standin_EngineInitialize(__FUNCDNAME__, this, instance, gamma, commandLine, width, height, frameSeconds);
    }
    bool InitializeMod(const std::string& modName, const std::string& basePath);
    bool IsExpansion1Enabled() const { return SI_CALL(bool); }
    bool IsExpansion1Loaded() const { return SI_CALL(bool); }
    bool IsExpansion2Enabled() const { return SI_CALL(bool); }
    bool IsExpansion2Loaded() const { return SI_CALL(bool); }
    void LoadSurvival1Database();
    void LoadSurvival2Database();
    void RemoveModDirectory() { SI_CALL(void); }
    bool SaveScreenShot(const char* path, int format) const {
        SI_CALL(void, path, format);
        return Standin_SaveScreenShot(path, format);
    }
    void SetLuaGlueLogging(bool on) { SI_CALL(void, on); }
    void ShowCinematicText(const WString& title, const WString& text, int type, const Color* color);

private:
    // Private members stay private because access is spelled into Microsoft's decorated names. A
    // public redeclaration would export a different symbol that the DLL could not bind.
    void InternalLog(LogPriority priority, unsigned int channel, const char* text) const {
        SI_CALL(void, priority, channel, text);
        Standin_NoteInternalLog(priority, channel, text);
    }
    // The path reaches the helper as data and size, so it needs no terminating zero.
    bool LoadDatabase(const std::string& path) {
        SI_CALL(void, &path);
        return Standin_LoadDatabase(this, path.data(), path.size());
    }
    void LoadMainDatabase() {
        SI_CALL(void);
        Standin_LoadMainDatabase(this);
    }
};

class SI_ENGINE Entity {
public:
    // WorldCoords has its own constructor, so the result comes back through a hidden pointer
    // placed after the object pointer, and that pointer is returned.
    WorldCoords GetCoords();
    Region* GetRegion() const { return SI_CALL(Region*); }
    // The pattern used throughout: the configured value goes with the object to a helper, and the
    // helper's answer is what returns.
    virtual bool IsInWorld() const { return Standin_EntityInWorld(this, SI_CALL(bool)); }
    bool IsVisible() const {
        SI_CALL(void);
        return Standin_EntityVisible(this);
    }
    virtual void SetVisibility(bool visible) {
        SI_CALL(void, visible);
        Standin_SetEntityVisible(this, visible);
    }
    void Update(int elapsed) { SI_CALL(void, elapsed); }
};

class SI_ENGINE EventManager {
public:
    // Records the event and number, then hands both to Standin_NoteEvent. The manager object
    // itself is not passed on.
    void Send(Event* event, int number) {
        SI_CALL(void, event, number);
        Standin_NoteEvent(event, number);
    }
};

class SI_ENGINE FileSystem {
public:
    // Another reading: no result (the DLL's table reads a bool, which none of its callers uses).
    void AddSource(int partition, const std::string& path, const std::string& name, bool a, bool b, bool c) {
        SI_CALL(void, partition, &path, &name, a, b, c);
        // Both strings reach the helper as data and size, so neither needs a terminating zero. All
        // three flags pass through unchanged.
        Standin_AddSource(this, partition, path.data(), path.size(), name.data(), name.size(), a, b, c);
    }
    void RemoveSourcesFromPartition(int partition);
};

class SI_ENGINE GameInfo {
public:
    int GetChallenge() const { return SI_CALL(int); }
    bool GetIsSinglePlayer() const { return SI_CALL(bool); }
    // The out-parameter overload calls the by-value one, so one call records twice, once for each
    // overload.
    void GetModName(WString& out) {
        SI_CALL(void, &out);
        out = GetModName();
    }
    WString GetModName() const {
        SI_CALL(void);
        unsigned short name[256];
        // The 256-unit buffer is filled by the helper, whose returned length bounds the string.
        return WString(name, Standin_ModName(name, sizeof name / sizeof name[0]));
    }
    unsigned int GetPlayerLevel() const { return SI_CALL(unsigned int); }
    WString GetPlayerName() {
        SI_CALL(void);
        unsigned short name[256];
        return WString(name, Standin_GameInfoPlayerName(name, sizeof name / sizeof name[0]));
    }
    void SetModName(const WString& name) {
        SI_CALL(void, &name);
        // Reinterprets the 16-bit units as wchar_t, which is 16 bits on Windows. The helper
        // receives data() with no length, and a std::basic_string's data is zero-terminated.
        Standin_SetGameModName(reinterpret_cast<const wchar_t*>(name.data()));
    }
};

class SI_ENGINE GraphicsCanvas {
public:
    int GetHeight() const {
        SI_CALL(void);
        return Standin_CanvasHeight(this);
    }
    int GetWidth() const {
        SI_CALL(void);
        return Standin_CanvasWidth(this);
    }
    void RenderRect(const Rect& rect, const Color& color) {
        SI_CALL(void, &rect, &color);
        // Passes the address of the first float, so the helper reads x, y, width, height and r, g,
        // b, a as four-float arrays.
        Standin_CanvasRect(this, &rect.x, &color.r);
    }
    // An overload with a source rectangle and a texture. Both rectangles and the colour go on as
    // float pointers, and the texture pointer goes on as given.
    void RenderRect(const Rect& dest, const Rect& source, const RenderTexture* texture, const Color& color) {
        SI_CALL(void, &dest, &source, texture, &color);
        Standin_CanvasTexturedRect(this, &dest.x, &source.x, texture, &color.r);
    }
    void RenderText2d(const Rect& rect, const Color& color, const unsigned short* text, GraphicsFont2* font, int size,
                      GraphicsXAlign xAlign, GraphicsYAlign yAlign, FontStyleFlag style, int layout) {
        SI_CALL(void, &rect, &color, text, font, size, xAlign, yAlign, style, layout);
        Standin_CanvasText(this, &rect.x, &color.r, text, font, size, xAlign, yAlign, style, layout);
    }
    void RenderText2dBox(int x, int y, const Color& background, const unsigned short* text, GraphicsFont2* font,
                         int size, bool border, const Color* borderColor, FontStyleFlag style, int layout) {
        SI_CALL(void, x, y, &background, text, font, size, border, borderColor, style, layout);
        // A null border colour passes on as null rather than being dereferenced.
        Standin_CanvasTextBox(this, x, y, &background.r, text, font, size, border,
                              borderColor != nullptr ? &borderColor->r : nullptr, style, layout);
    }
};

class SI_ENGINE GraphicsEngine {
public:
    void EnableFog(bool enable) { SI_CALL(void, enable); }
    GraphicsCanvas* GetCanvas() { return SI_CALL(GraphicsCanvas*); }
    GraphicsTexture* LoadTexture(const std::string& path) {
        SI_CALL(void, &path);
        return static_cast<GraphicsTexture*>(Standin_LoadTexture(path.data(), path.size()));
    }
};

class SI_ENGINE GraphicsMesh {
public:
    // Only the name's id reaches the helper. The helper's untyped pointer is cast back to the
    // game's attach-point type.
    const AttachPoint* GetAttachPoint(const Name& name) const {
        SI_CALL(void, &name);
        return static_cast<const AttachPoint*>(Standin_MeshAttachPoint(this, name.id));
    }
    const BoundingBox& GetBoundingBox() const {
        SI_CALL(void);
        // Returns a reference into whatever six-float box the helper points at. The helper must
        // not return null.
        return *reinterpret_cast<const BoundingBox*>(Standin_MeshBoundingBox(this));
    }
};

class SI_ENGINE GraphicsMeshInstance {
public:
    GraphicsMesh* GetMesh() const {
        SI_CALL(void);
        return static_cast<GraphicsMesh*>(const_cast<void*>(Standin_InstanceMesh(this)));
    }
};

class SI_ENGINE GraphicsMTRenderer {
protected:
    // Protected, so it is decorated as protected. It only records the flag, frustum, scene and
    // region list, and leaves both outputs untouched.
    void BuildScene(bool flag, const WorldFrustum* frustum, GraphicsScene& scene, mem::vector<Region*>& regions) {
        SI_CALL(void, flag, frustum, &scene, &regions);
    }
};

class SI_ENGINE GraphicsTexture {
public:
    unsigned int GetHeight() const { return SI_CALL(unsigned int); }
    Rect GetRect() {
        SI_CALL(void);
        // The rectangle starts zeroed, so fields the helper leaves alone read as 0. It returns
        // through a hidden pointer, being 16 bytes.
        Rect rect{};
        Standin_TextureRect(this, &rect.x);
        return rect;
    }
    RenderTexture* GetTexture() const { return SI_CALL(RenderTexture*); }
    unsigned int GetWidth() const { return SI_CALL(unsigned int); }
};

class SI_ENGINE Level {
public:
    void GetEntities(mem::vector<Entity*>& out, EntityListType type) const {
        SI_CALL(void, &out, type);
        // The list type is recorded only. The helper receives the level and the output vector.
        Standin_LevelEntities(this, &out);
    }
};

class SI_ENGINE LocalizationManager {
public:
    const unsigned short* GenderizeText(bool male, const unsigned short* text, bool plural) {
        SI_CALL(void, male, text, plural);
        return Standin_GenderizeText(male, text, plural);
    }
    const std::string& GetCommunityLocalizationFile() const { return SI_CALL(const std::string&); }
    std::string GetLanguageString(int language) { SI_CALL(void, language); return {}; }
    static LocalizationManager* Instance() { return SI_SCALL(LocalizationManager*); }
    // The text of a tag, formatted with the caller's arguments.
    const unsigned short* Localize(const char* tag, ...) {
        SI_CALL(void, tag);
        __builtin_va_list args;
        __builtin_va_start(args, tag);
        const unsigned short* text = Standin_Localize(this, tag, args);
        __builtin_va_end(args);
        return text;
    }
    const unsigned short* LocalizeWithoutParams(const char* tag) {
        SI_CALL(void, tag);
        return Standin_Localize(this, tag, nullptr);
    }
    void ReloadLanguage(const std::string& name) {
        SI_CALL(void, &name);
        Standin_ReloadLanguage(this, name.data(), name.size());
    }

protected:
    // Protected, and declared only with its result type, so its decorated name reflects protected
    // access and a wide-string result.
    WString GetText(const char* tag);

private:
    void LoadTags(bool secondTable) {
        SI_CALL(void, secondTable);
        Standin_LoadTags(this, secondTable);
    }
};

class SI_ENGINE LuaManager {
public:
    bool Load(const std::string& script);
};

class SI_ENGINE Object {
public:
    unsigned int GetObjectId() const;
    const std::string& GetObjectName() const;
};

class SI_ENGINE ObjectManager {
public:
    Object* CacheObjectEx(const char* path, Object* owner, unsigned int flags);
    Object* CreateObjectFromFile(const char* record, unsigned int id, bool load) {
        SI_CALL(void, record, id, load);
        return static_cast<Object*>(Standin_ObjectFromRecord(record));
    }
};

class SI_ENGINE Options {
public:
    // Nested in Options, so their decorated names are scoped by the class. Like the other
    // enumerations, they carry any 32-bit value.
    enum BoolName : int {};
    enum FloatName : int {};
    enum Int2Name : int {};
    bool GetBool(BoolName name) const {
        SI_CALL(void, name);
        return Standin_OptionBool(name);
    }
    float GetFloat(FloatName name) const { SI_CALL(void, name); return Standin_OptionFloat(name); }
    void GetInt2(Int2Name name, int& width, int& height);
    bool Save(const std::string& path) {
        SI_CALL(void, &path);
        // The answer is the helper's verdict on the path, which it receives as data and size. The
        // configured value is not consulted.
        return Standin_OptionsSaved(path.data(), path.size());
    }
    void SetFloat(FloatName name, float value) { SI_CALL(void, name, value); Standin_SetOptionFloat(name, value); }
};

class SI_ENGINE Region {
public:
    void AddEntity(Entity* entity, const WorldCoords& coords, bool a, bool b) {
        SI_CALL(void, entity, &coords, a, b);
        Standin_RegionAddEntity(this, entity, &coords, a, b);
    }
    // No arguments are recorded. The configured id goes with the region to Standin_RegionIdOf,
    // which gives the result.
    unsigned int GetId() { return Standin_RegionIdOf(this, SI_CALL(unsigned int)); }
    IntVec3 GetOffsetFromWorld() const;
    bool IsLevelLoaded() const { return Standin_RegionLevelLoaded(this, SI_CALL(bool)); }
    void RemoveEntity(Entity* entity, bool destroy) {
        SI_CALL(void, entity, destroy);
        Standin_RegionRemoveEntity(this, entity, destroy);
    }
    void Update(int elapsed) { SI_CALL(void, elapsed); }
};

class SI_ENGINE ResourceLoader {
public:
    void EnqueueResource(Resource* resource, int priority, bool a, bool b) {
        SI_CALL(void, resource, priority, a, b);
    }
};

// A template's members exist only once instantiated. The explicit instantiations below export Get
// for exactly four singletons, and only when building engine.dll.
template <class T> class Singleton {
public:
    static T* Get() { return SI_SCALL(T*); }
};
#ifdef STANDIN_MODULE_ENGINE
template class SI_ENGINE Singleton<DebugRenderManager>;
template class SI_ENGINE Singleton<EventManager>;
template class SI_ENGINE Singleton<ObjectManager>;
template class SI_ENGINE Singleton<StyleManager>;
#endif

class SI_ENGINE SoundManager {
public:
    void Load(const char* file, void* slot) { SI_CALL(void, file, slot); }
};

class SI_ENGINE SoundPak {
public:
    virtual void Play2D(bool a, bool b) {
        SI_CALL(void, a, b);
        // The two flags go on with the object. Play2D is virtual, which changes its decoration
        // from that of SetVolume below.
        Standin_SoundPlayed(this, a, b);
    }
    void SetVolume(float volume, bool b) {
        SI_CALL(void, volume, b);
        // Only the volume reaches the helper. The second flag is recorded and dropped.
        Standin_SoundVolume(this, volume);
    }
};

class SI_ENGINE StyleManager {
public:
    FontStyle* GetStyle(const std::string& path) {
        SI_CALL(void, &path);
        // The style path goes on as data and size, and the helper's pointer comes back as the
        // game's style type.
        return static_cast<FontStyle*>(Standin_StyleByPath(this, path.data(), path.size()));
    }
};

class SI_ENGINE TableDepot {
public:
    void ClearCache() { SI_CALL(void); }
};

class SI_ENGINE Timer {
public:
    int GetElapsedTime() const { return SI_CALL(int); }
};

class SI_ENGINE WinWindow {
public:
    virtual bool IsActive() { return SI_CALL(bool); }
};

class SI_ENGINE World {
public:
    float GetDistance(const WorldVec3& a, const WorldVec3& b) const {
        SI_CALL(void, &a, &b);
        // Both positions are passed by address to the helper, whose answer is returned. The
        // configured value is not used.
        return Standin_WorldDistance(&a, &b);
    }
    void GetEntitiesInFrustum(mem::vector<Entity*>& out, const WorldFrustum& frustum, bool a, EntityListType type,
                              bool b, bool c) const {
        SI_CALL(void, &out, &frustum, a, type, b, c);
        // Only the output vector reaches the helper. The frustum and flags are recorded but cannot
        // affect the result.
        Standin_EntitiesInView(&out);
    }
    void GetEntitiesInSphere(mem::vector<Entity*>& out, Region* region, const Sphere& sphere, bool flag,
                             EntityListType type) const {
        SI_CALL(void, &out, region, &sphere, flag, type);
        // The helper gets the sphere and list type but not the region or flag, which are only
        // recorded.
        Standin_EntitiesInSphere(&out, &sphere, type);
    }
};

class SI_ENGINE WorldCamera {
public:
    WorldCoords GetCoords();
    WorldFrustum GetFrustum(const Viewport& viewport, float farPlane);
    Vec2 Project(const WorldVec3& point, const Viewport& viewport) {
        SI_CALL(void, &point, &viewport);
        Vec2 screen;
        // The screen point is left for the helper to fill, starting at x. Its result returns by
        // value.
        Standin_Project(this, &point, &viewport, &screen.x);
        return screen;
    }
    void SetCameraFarPlane(float distance) { SI_CALL(void, distance); }
    void SetCameraPitch(float pitch) { SI_CALL(void, pitch); }
    virtual void SetCameraYaw(float yaw) { SI_CALL(void, yaw); }
};

// Defined after WorldCamera but before GetFrustum's body, which returns it by value and so needs
// the complete type. It holds six planes of four floats, 96 bytes, and GetFrustum returns it
// zeroed.
class WorldFrustum { public: float planes[6][4]; };
inline WorldFrustum WorldCamera::GetFrustum(const Viewport& viewport, float farPlane) {
    SI_CALL(void, &viewport, farPlane);
    return {};
}

// ---------------------------------------------------------------- game.dll
// Members that many item classes declare alike.
#define SI_UI_TEXT \
    virtual void GetUIDisplayText(mem::vector<GameTextLine>& lines) const { SI_TOOLTIP_BODY }
// A tooltip builder: the game's own lines for the object (items/game_items.cpp).
#define SI_TOOLTIP_BODY \
    SI_CALL(void, &lines); \
    Standin_BuildTooltip(__FUNCDNAME__, this, &lines);
// An item's description (its name) by value.
#define SI_DESCRIPTION \
    virtual WString GetGameDescription(bool a, bool b) { \
        SI_CALL(void, a, b); \
        WString text; \
        Standin_ItemDescription(__FUNCDNAME__, this, &text); \
        return text; \
    }
// Same-named members that many item classes declare. Each macro expands to one virtual function,
// so a class lists only the ones it has.
#define SI_RTTI \
    virtual const RTTI_ClassInfo& GetRTTIClassInfo() const { return SI_CALL(const RTTI_ClassInfo&); }
#define SI_BITMAP \
    virtual GraphicsTexture* GetBitmap() const { return SI_CALL(GraphicsTexture*); }
#define SI_COST \
    virtual int GetItemCost(bool buying) const { return SI_CALL(int, buying); }

class SI_GAME AnimationSet {
public:
    bool PlayAnimationIfAvailable(Character* character, int slot, const Name& name, float speed, bool loop,
                                  int count) const {
        // Records all six arguments and returns the configured answer. No animation state is kept.
        return SI_CALL(bool, character, slot, &name, speed, loop, count);
    }
};

class SI_GAME Armor {
public:
    // Static, so it is recorded through SI_SCALL and decorated without an object qualifier, unlike
    // the virtual GetRTTIClassInfo elsewhere.
    SI_DESCRIPTION
    static const RTTI_ClassInfo& GetStaticClassInfo() { return SI_SCALL(const RTTI_ClassInfo&); }
    virtual void GetUIQualityDescription(mem::vector<GameTextLine>& lines) const { SI_TOOLTIP_BODY }
};

class SI_GAME AttributePak {
public:
    SI_UI_TEXT
};

class SI_GAME Character {
public:
    virtual void CharacterIsDying() { SI_CALL(void); }
    float DesignerCalculateCriticalChance(float probabilityToHit) const { return SI_CALL(float, probabilityToHit); }
    float DesignerCalculateDefensiveAbility(float bonus) { return SI_CALL(float, bonus); }
    float DesignerCalculateOffensiveAbility(float bonus) { return SI_CALL(float, bonus); }
    float DesignerCalculateProbabilityToHit(float offensive, float defensive) const {
        return SI_CALL(float, offensive, defensive);
    }
    // Another reading: the enumeration the game's tables name (the DLL's table reads an unsigned integer).
    virtual Character_ActionState GetActionState() const {
        // The configured value passes through Standin_ActionStateOf with the object, and the
        // helper's answer is cast back to the enumeration.
        return Character_ActionState(Standin_ActionStateOf(this, SI_CALL(unsigned int)));
    }
    unsigned int GetAttackerId() const {
        SI_CALL(void);
        return Standin_CharacterAttackerId(this);
    }
    unsigned int GetCharLevel() const { return SI_CALL(unsigned int); }
    CharacterBio* GetCharacterBio() const { return SI_CALL(CharacterBio*); }
    CombatManager* GetCombatManager() const { return SI_CALL(CombatManager*); }
    unsigned int GetControllerId() const { return Standin_ControllerIdOf(this, SI_CALL(unsigned int)); }
    double GetCurrentLife() const;
    int GetCurrentLifeInt() const { return SI_CALL(int); }
    float GetCurrentMana() const { return SI_CALL(float); }
    int GetCurrentMoney() const { return SI_CALL(int); }
    DurationDamageManager* GetDurationDamageMgr() { return SI_CALL(DurationDamageManager*); }
    unsigned int GetExperiencePoints() const { return SI_CALL(unsigned int); }
    const mem::vector<unsigned int>& GetItemSkillList() const {
        SI_CALL(void);
        // Reinterprets the helper's untyped pointer as the game's vector of skill ids and returns
        // a reference to it.
        return *reinterpret_cast<const mem::vector<unsigned int>*>(Standin_ItemSkillList(this));
    }
    float GetLifeLimit() const { return Standin_LifeLimitOf(this, SI_CALL(float)); }
    virtual int GetLifeState() const;  // another reading: signed
    float GetManaLimit() const { return Standin_ManaLimitOf(this, SI_CALL(float)); }
    unsigned int GetNextLevelExperience() const { return SI_CALL(unsigned int); }
    PetPen* GetPetPen() const;
    // The configured pointer goes with the character to Standin_PlayStatsOf, which decides which
    // stats object returns.
    PlayStats* GetPlayStats() const { return static_cast<PlayStats*>(Standin_PlayStatsOf(this, SI_CALL(PlayStats*))); }
    virtual const RTTI_ClassInfo& GetRTTIClassInfo() const { return SI_CALL(const RTTI_ClassInfo&); }
    SkillManager* GetSkillManager() const {
        // Uses two helpers in turn. The configured pointer first goes through
        // Standin_LearnedSkillManager, and that result then goes through
        // Standin_SkillManagerOfWorld.
        return static_cast<SkillManager*>(
            Standin_SkillManagerOfWorld(this, Standin_LearnedSkillManager(this, SI_CALL(SkillManager*))));
    }
    float GetTotalCharAttribute(int attribute) const { return SI_CALL(float, attribute); }  // another reading
    bool HasItem(const std::string& record) const {
        SI_CALL(void, &record);
        return Standin_PlayerHasItem(record.data(), record.size());
    }
    virtual void ImDying() { SI_CALL(void); }
    virtual void InitialUpdate() {
        SI_CALL(void);
        Standin_CharacterInitialUpdate(this);
    }
    // With SI_VARIANT_CONST empty, the member is non-const and its decorated name changes (QEAA
    // instead of QEBA). A caller bound to the const name then finds nothing.
    bool IsGod() SI_VARIANT_CONST { return Standin_CharacterFlag(this, kStandinGod, SI_CALL(bool)); }
    virtual bool IsHiding() const { return Standin_CharacterFlag(this, kStandinHiding, SI_CALL(bool)); }
    virtual bool IsInvincible() const { return Standin_CharacterFlag(this, kStandinInvincible, SI_CALL(bool)); }
    bool IsMaxLevel() const { return SI_CALL(bool); }
    virtual bool IsTargetable() const { return Standin_CharacterFlag(this, kStandinTargetable, SI_CALL(bool)); }
    bool IsTeleporting() const { return Standin_CharacterFlag(this, kStandinTeleporting, SI_CALL(bool)); }
    virtual void OnAddToWorld() { SI_CALL(void); }
    virtual void SetActionState(Character_ActionState state) { SI_CALL(void, state); }  // another reading
    void SetGod(bool on) {
        SI_CALL(void, on);
        // Records the flag, then Standin_SetGodMode applies it to this character.
        Standin_SetGodMode(this, on);
    }
    void StopMoving(bool immediately) { SI_CALL(void, immediately); }
};

class SI_GAME CharacterBio {
public:
    float GetConstitutionLimit() const { return SI_CALL(float); }
    float GetCurrentConstitution() const { return SI_CALL(float); }
};

class SI_GAME CharAttribute {
protected:
    // CharAttribute, DamageAttributeAbs and SkillAttribute share this Jitter body. Only the
    // DamageAttributeAbs one is virtual, which changes its decorated name.
    float Jitter(float value, float percent, RandomUniform& generator) {
        SI_CALL(void, value, percent, &generator);
        return Standin_GameJitter(value, percent, &generator);
    }
};

class SI_GAME CombatManager {
public:
    bool ApplyDamage(float damage, const PlayStatsDamageType& kind, CombatAttributeType type,
                     const mem::vector<unsigned int>& ids);
    unsigned int GetAttackerId() const;
    bool TakeAttack(ParametersCombat& params, SkillManager& skills, CharacterBio& bio);
};

// The explicit instantiation below exports GetCharacter for ControllerPlayer and Player, and only
// when building game.dll.
template <class S, class C> class ControllerAIStateT {
protected:
    Character* GetCharacter() const { return SI_CALL(Character*); }
};
#ifdef STANDIN_MODULE_GAME
template class SI_GAME ControllerAIStateT<ControllerPlayer, Player>;
#endif

class SI_GAME ControllerBaseCharacter {
public:
    virtual void DebugRender() { SI_CALL(void); }
    void PushDebugRenderText(const std::string& line) {
        SI_CALL(void, &line);
        // The line goes on as data and size, so it may contain zeros.
        Standin_NoteDebugText(line.data(), line.size());
    }
};

class SI_GAME ControllerCharacter {
public:
    EquipManager* GetEquipmentCtrl() const { return SI_CALL(EquipManager*); }
    virtual const RTTI_ClassInfo& GetRTTIClassInfo() const { return SI_CALL(const RTTI_ClassInfo&); }
    virtual void PickupItem(unsigned int itemId) {
        SI_CALL(void, itemId);
        Standin_PickupItem(this, itemId);
    }
    void SendDropItemRandom(unsigned int itemId) {
        SI_CALL(void, itemId);
        // Only the item id reaches the helper. The controller object is not passed on.
        Standin_InventoryDropped(itemId);
    }
    void SetIgnoreEquipmentRequirements(bool ignore) { SI_CALL(void, ignore); }
};

class SI_GAME ControllerMonster {
public:
    int GetLifeTime() const {
        SI_CALL(void);
        return Standin_ControllerLifetime(this);
    }
    virtual const RTTI_ClassInfo& GetRTTIClassInfo() const { return SI_CALL(const RTTI_ClassInfo&); }
};

class SI_GAME ControllerPlayer {
public:
    HotSlotOption* GetPrimarySlotOption() const { return SI_CALL(HotSlotOption*); }
    virtual const RTTI_ClassInfo& GetRTTIClassInfo() const { return SI_CALL(const RTTI_ClassInfo&); }
};

class SI_GAME DamageAttributeAbs {
protected:
    virtual float Jitter(float value, float percent, RandomUniform& generator) {
        SI_CALL(void, value, percent, &generator);
        return Standin_GameJitter(value, percent, &generator);
    }
};

class SI_GAME Decoration {
public:
    virtual const RTTI_ClassInfo& GetRTTIClassInfo() const { return SI_CALL(const RTTI_ClassInfo&); }
};

class SI_GAME DurationDamageManager {
public:
    virtual float GetFixedDamage(CombatAttributeType type) const {
        SI_CALL(void, type);
        return Standin_FixedDamage(this, type);
    }
    virtual int GetFixedDamageDuration(CombatAttributeType type) const {
        SI_CALL(void, type);
        return Standin_FixedDamageDuration(this, type);
    }
};

class SI_GAME EndlessDungeon_Generator {
public:
    bool IsRegionInDungeon(unsigned int regionId, unsigned int level) const { return SI_CALL(bool, regionId, level); }
};

class SI_GAME EquipManager {
public:
    unsigned int GetItemId(int location) const { return SI_CALL(unsigned int, location); }
};

class SI_GAME FactionManager {
public:
    // The configured value is recorded with both characters and the flags, then handed to
    // Standin_IsFoe with the characters, which gives the answer.
    bool IsFoe(Character* a, Character* b, int flags) { return Standin_IsFoe(a, b, SI_CALL(bool, a, b, flags)); }
};

class SI_GAME FactionPack {
public:
    void AdjustValue(FactionType faction, float amount, bool notify) { SI_CALL(void, faction, amount, notify); }
};

class SI_GAME GameCamera {
public:
    void SetMovementExtents(float minDistance, float maxDistance, float minPitch, float maxPitch, float fogClamp) {
        SI_CALL(void, minDistance, maxDistance, minPitch, maxPitch, fogClamp);
        // Only the two distances are written, at the offsets STANDIN_CAMERA_MIN_DISTANCE and
        // STANDIN_CAMERA_MAX_DISTANCE. The pitches and fog clamp are recorded and then dropped.
        char* self = reinterpret_cast<char*>(this);
        memcpy(self + STANDIN_CAMERA_MIN_DISTANCE, &minDistance, sizeof minDistance);
        memcpy(self + STANDIN_CAMERA_MAX_DISTANCE, &maxDistance, sizeof maxDistance);
    }
    void UpdateTarget() {
        SI_CALL(void);
        Standin_CameraTargetUpdated(this);
    }
};

class SI_GAME GameEngine {
public:
    void AddItemToTransmutes(unsigned int itemId, const std::string& record, bool& added, bool flag) {
        SI_CALL(void, itemId, &record, &added, flag);
        // The flag returns through the reference, set from the helper's answer. The trailing flag
        // is recorded only.
        added = Standin_AddItemToTransmutes(itemId, record.data(), record.size());
    }
    Entity* CreateEntity(const WorldCoords& coords, const char* record) {
        SI_CALL(void, &coords, record);
        return static_cast<Entity*>(Standin_CreateEntityAt(&coords, record));
    }
    void CreateItemCopy(const WorldCoords& coords, unsigned int itemId, const Vec3& direction) {
        SI_CALL(void, &coords, itemId, &direction);
        // The direction is recorded only. The helper receives the engine, the coordinates and the
        // item id.
        Standin_ItemCopied(this, &coords, itemId);
    }
    void ExitPlayingMode() {
        SI_CALL(void);
        Standin_ExitPlay();
    }
    static void GenerateUISkillText(mem::vector<GameTextLine>& lines) {
        SI_SCALL(void, &lines);
        // Static, so there is no object, and the helper receives null in its place together with
        // this function's decorated name.
        Standin_BuildTooltip(__FUNCDNAME__, nullptr, &lines);
    }
    static std::string GetBaseFolder();
    GameCamera* GetCamera() {
        SI_CALL(void);
        return static_cast<GameCamera*>(Standin_Camera());
    }
    Database* GetDatabase() const { return SI_CALL(Database*); }
    EndlessDungeon_Generator* GetDungeonGenerator() const { return SI_CALL(EndlessDungeon_Generator*); }
    int GetGameDifficulty() { return SI_CALL(int); }  // another reading: signed
    unsigned int GetGameMode() { return SI_CALL(unsigned int); }
    static std::string GetGameSettingsFolder() {
        SI_SCALL(void);
        char folder[512];
        // The game-settings and user-settings folders share one helper and one 512-byte buffer
        // size, told apart only by the first argument, false here and true below.
        return std::string(folder, Standin_SettingsFolder(false, folder, sizeof folder));
    }
    Color GetItemColor(ItemClassification classification) {
        SI_CALL(void, classification);
        Color colour;
        // Color is 16 bytes and returns through a hidden pointer. The helper fills its four floats
        // starting at r.
        Standin_ItemColor(classification, &colour.r);
        return colour;
    }
    WString GetItemColorText(ItemClassification classification) {
        SI_CALL(void, classification);
        WString text;
        Standin_ItemColorText(classification, &text);
        return text;
    }
    std::string GetItemSparkleName(ItemClassification classification) {
        SI_CALL(void, classification);
        std::string name;
        Standin_LootSparkleName(classification, &name);
        return name;
    }
    bool GetLevelLimits(unsigned int position, unsigned int difficulty, unsigned int& first, unsigned int& second,
                        unsigned int& third) const {
        SI_CALL(void, position, difficulty, &first, &second, &third);
        // Fixed limits: first is 1, second is STANDIN_MAX_LEVEL, and third echoes the difficulty
        // passed in. The result is true for every position.
        first = 1;
        second = STANDIN_MAX_LEVEL;
        third = difficulty;
        return true;
    }
    Player* GetMainPlayer() const { return SI_CALL(Player*); }
    static std::string GetModBaseFolder() {
        SI_SCALL(void);
        char buf[1024];
        return std::string(buf, Standin_ModBaseFolder(buf, sizeof buf));
    }
    WString GetMonsterColorText(MonsterClassification classification) {
        SI_CALL(void, classification);
        unsigned short buf[16];
        // A 16-unit buffer. The string's length is whatever the helper returns.
        return WString(buf, Standin_MonsterColorText(classification, buf, 16));
    }
    std::string GetPlayerFolder(const std::string& name, bool a, bool b) const;
    const PlayerFormulas& GetPlayerFormulas() const {
        SI_CALL(void);
        // Returns a reference to the map the helper points at. Callers must not outlive it or
        // modify it through this reference.
        return *static_cast<const PlayerFormulas*>(Standin_PlayerFormulas());
    }
    PlayerManagerClient* GetPlayerManagerClient() const { return SI_CALL(PlayerManagerClient*); }
    const PlayerTransmutes& GetPlayerTransmutes() const {
        SI_CALL(void);
        return *static_cast<const PlayerTransmutes*>(Standin_PlayerTransmutes());
    }
    void GetSharedSavePath(SharedSave kind, std::string& out, bool a, bool b, bool c) const;
    static std::string GetUserSettingsFolder() {
        SI_SCALL(void);
        char folder[512];
        return std::string(folder, Standin_SettingsFolder(true, folder, sizeof folder));
    }
    void HandleExperienceNotification(unsigned int a, unsigned int b, unsigned int c) { SI_CALL(void, a, b, c); }
    void InitiatePlayerTeleport(int x, int y, int z, int kind, bool flag) { SI_CALL(void, x, y, z, kind, flag); }
    void LoadPlayerFormulas();
    void LoadPlayerTransfer();
    void LoadPlayerTransmutes();
    bool MainPlayerCanUsePersonalTeleport() const { return SI_CALL(bool); }
    void PostLuaInitialize();
    void SaveFormulas();
    void SaveTransferStash();
    void SaveTransmutes();
    void SetGameBalanceLevel(unsigned int level) { SI_CALL(void, level); }
    void SetGameMode(unsigned int mode);
    void SetLuaGlueLogging(bool on) { SI_CALL(void, on); }
};

class SI_GAME GameEngineInboundInterface {
public:
    virtual void CreateItem(unsigned int id, const WorldCoords& coords, const ItemReplicaInfo& info,
                            const std::string& name) {
        SI_CALL(void, id, &coords, &info, &name);
        // Only the replica info reaches the helper. The id, coordinates and name are recorded
        // only.
        Standin_ItemArrived(&info);
    }
    virtual void GameBalanceUpdate(int level) { SI_CALL(void, level); }
};

// A line of a game text: its style's record path and its text first (stand-in's choice), then the rest.
class GameTextString {
public:
    std::string style;
    WString text;
    unsigned char rest[0x30];
    SI_GAME GameTextString(const std::string& styleRecord, const WString& line, bool a, int b,
                           const GraphicsTexture* image)
        : style(styleRecord), text(line) {
        // The constructor is exported on its own. The style and text are copied into the first two
        // fields, while the remaining bytes stay uninitialised.
        SI_CALL(void, &styleRecord, &line, a, b, image);
    }
};
static_assert(sizeof(GameTextString) == 0x70, "a line of a game text");

class SI_GAME HotSlotOptionPotion {
public:
    virtual float GetCooldownCompletion() {
        SI_CALL(void);
        return Standin_PotionCooldownCompletion(this);
    }
    virtual int GetNumberAvailable() {
        SI_CALL(void);
        return Standin_PotionsAvailable(this);
    }
};

class SI_GAME Item {
public:
    virtual void AttachItem(Character* character, const std::string& slotName) { SI_CALL(void, character, &slotName); }
    bool CannotPickUp() const { return SI_CALL(bool); }
    bool CannotPickUpMultiple() const { return SI_CALL(bool); }
    static Item* CreateItem(const ItemReplicaInfo& info) {
        SI_SCALL(void, &info);
        // Reads a std::string from offset 8 of the opaque replica bytes. Only that record's data
        // and size reach the helper.
        const std::string& base = *reinterpret_cast<const std::string*>(info.bytes + 8);
        return static_cast<Item*>(Standin_ItemFromReplica(base.data(), base.size()));
    }
    virtual void DetachItem(Character* character) { SI_CALL(void, character); }
    virtual void GetFullItemDescription(WString& out) const {
        SI_CALL(void, &out);
        // The helper writes straight into the caller's string. __FUNCDNAME__ lets it tell this
        // description apart from GetGameDescription's.
        Standin_ItemDescription(__FUNCDNAME__, this, &out);
    }
    SI_DESCRIPTION
    virtual ItemClassification GetItemClassification(bool whole) {
        // A true flag gives selector 0 and a false one gives 1. The prefix and suffix accessors
        // below pass 2 and 3. The configured value rides along to the helper.
        return ItemClassification(Standin_ItemClassification(this, whole ? 0 : 1, SI_CALL(ItemClassification, whole)));
    }
    SI_COST
    virtual void GetItemReplicaInfo(ItemReplicaInfo& out) const {
        SI_CALL(void, &out);
        // The caller's replica record is filled in place by the helper from this item.
        Standin_FillReplicaInfo(this, &out);
    }
    virtual int GetMaxStackSize() const { return SI_CALL(int); }
    ItemClassification GetPrefixClassification() {
        return ItemClassification(Standin_ItemClassification(this, 2, SI_CALL(ItemClassification)));
    }
    virtual const RTTI_ClassInfo& GetRTTIClassInfo() const { return SI_CALL(const RTTI_ClassInfo&); }
    ItemClassification GetSuffixClassification() {
        return ItemClassification(Standin_ItemClassification(this, 3, SI_CALL(ItemClassification)));
    }
    SI_UI_TEXT
    unsigned int GetVisiblePlayer() const { return SI_CALL(unsigned int); }
    bool IsTransmuteCompatible() const { return SI_CALL(bool); }

protected:
    virtual void RandomizeItem() {
        SI_CALL(void);
        Standin_NoteRandomize(this);
    }
    // The parameter's type is part of the decorated name, so the variant exports Sparkle under a
    // different symbol than the standard build.
    void Sparkle(SI_VARIANT(bool, int) on) { SI_CALL(void, on); }
};

// Each macro adds one virtual member, so this class exports its bitmap, cost, class info and
// tooltip text.
class SI_GAME ItemArtifact { public: SI_BITMAP SI_COST SI_RTTI SI_UI_TEXT };

class SI_GAME ItemArtifactFormula {
public:
    unsigned int GetArtifact() const { return SI_CALL(unsigned int); }
    int GetCreationCost(Player* player) const { return SI_CALL(int, player); }
    SI_RTTI SI_UI_TEXT
protected:
    // SI_BITMAP sits under protected here, so this class's GetBitmap is decorated as a protected
    // member.
    SI_BITMAP
};

class SI_GAME ItemAttributeReset { public: SI_UI_TEXT };
class SI_GAME ItemDevotionReset { public: SI_UI_TEXT };
class SI_GAME ItemEnchantment { public: SI_BITMAP SI_COST SI_RTTI SI_UI_TEXT };

class SI_GAME ItemEquipment {
public:
    SI_BITMAP SI_COST SI_RTTI SI_UI_TEXT
    virtual bool HasMatchingAppearance(unsigned int id, bool flag) const { return SI_CALL(bool, id, flag); }
    bool HasTransmute() const { return SI_CALL(bool); }
};

class SI_GAME ItemRelic { public: SI_BITMAP SI_RTTI SI_UI_TEXT };
class SI_GAME ItemSet { public: SI_UI_TEXT };
class SI_GAME ItemTransmuter { public: SI_UI_TEXT };

class SI_GAME LootItemTable_DynWeight {
public:
    virtual bool ResolveEquationVariable(const std::string& name, float& value) const {
        SI_CALL(void, &name, &value);
        // The value returns through the reference, written by the helper. The name goes on as data
        // and size.
        return Standin_LootResolveVariable(this, name.data(), name.size(), &value);
    }
};

class SI_GAME LootItemTableRandomizer_Dyn {
public:
    virtual bool LoadFromDatabase(const std::string& name, int index) {
        SI_CALL(void, &name, index);
        return Standin_LootLoadRandomizer(this, name.data(), name.size(), index);
    }
};

class SI_GAME LootLoader {
public:
    enum Location : int {};
    // The two Load overloads differ only in their parameters, so each has its own decorated name.
    // Both only record and return the configured answer.
    virtual bool Load(const LoadTable& table, Location location, unsigned int a, unsigned int b) {
        return SI_CALL(bool, &table, location, a, b);
    }
    virtual bool Load(const LoadTable& table, const char* a, const char* b, unsigned int c, unsigned int d) {
        return SI_CALL(bool, &table, a, b, c, d);
    }
};

class SI_GAME MarketMiniMart {
public:
    virtual void Refresh(const LoadTable& table, unsigned int seed, RandomUniform& random, int marketType) {
        SI_CALL(void, &table, seed, &random, marketType);
        // Only the market object reaches the helper. The table, seed, generator and type are
        // recorded only.
        Standin_MarketRestock(this);
    }
};

class SI_GAME Monster {
public:
    virtual unsigned int GetLeader() const { return Standin_LeaderOf(this, SI_CALL(unsigned int)); }
    MonsterClassification GetMonsterClassification() {
        return MonsterClassification(Standin_ClassificationOf(this, SI_CALL(MonsterClassification)));
    }
    SI_RTTI
protected:
    // Another reading: the equipment slot as an enumeration (the DLL's table reads an integer). The DLL replaces
    // this function: the game calls the replacement with this declaration.
    void DropIfNotBroken(unsigned int itemId, EquipLocation equipLocation) {
        // Recorded and then passed on with the monster, so a call appears both in the journal and
        // at Standin_MonsterDropped.
        SI_CALL(void, itemId, equipLocation);
        Standin_MonsterDropped(this, itemId, equipLocation);
    }
};

class SI_GAME NpcMerchant {
public:
    virtual bool Load(const LoadTable& table) { return SI_CALL(bool, &table); }
};

class SI_GAME OneShot { public: SI_RTTI };
class SI_GAME OneShot_Potion { public: SI_UI_TEXT };
class SI_GAME OneShot_Scroll { public: SI_UI_TEXT };

class SI_GAME Player {
public:
    virtual bool CanItemBeAutoEquipped(Item* item) const { return SI_CALL(bool, item); }
    virtual float CapAttackSpeed(float speed) const {
        SI_CALL(void, speed);
        // Clamps from above only. A speed over STANDIN_ATTACK_SPEED_CAP returns the cap, and
        // anything else, negatives included, returns unchanged. The two functions below work the
        // same way with their own caps.
        return speed < STANDIN_ATTACK_SPEED_CAP ? speed : STANDIN_ATTACK_SPEED_CAP;
    }
    virtual float CapRunSpeed(float speed) const {
        SI_CALL(void, speed);
        return speed < STANDIN_RUN_SPEED_CAP ? speed : STANDIN_RUN_SPEED_CAP;
    }
    virtual float CapSpellCastSpeed(float speed) const {
        SI_CALL(void, speed);
        return speed < STANDIN_CAST_SPEED_CAP ? speed : STANDIN_CAST_SPEED_CAP;
    }
    void CreateDisplayPlayer() { SI_CALL(void); }
    WString GetClassNameA();
    Player* GetDisplayPlayer() const { return SI_CALL(Player*); }
    PlayerHotSlotCtrl* GetPlayerHotSlotCtrl() {
        SI_CALL(void);
        return static_cast<PlayerHotSlotCtrl*>(Standin_HotSlotsOf(this));
    }
    const unsigned short* GetPlayerName() const {
        SI_CALL(void);
        // The name comes from the helper alone, not from this object, so every player returns the
        // same text.
        return Standin_PlayerName();
    }
    SI_RTTI
#ifdef STANDIN_VARIANT
    bool HasToken(const char* token) {
        SI_CALL(void, token);
        // The variant takes a C text and measures it with strlen, so the token must be non-null
        // and zero-terminated.
        return Standin_PlayerHasToken(token, __builtin_strlen(token));
    }
#else
    bool HasToken(const std::string& token) {
        SI_CALL(void, &token);
        // The standard form takes a const std::string reference. Its data and size go to the same
        // helper as the variant's.
        return Standin_PlayerHasToken(token.data(), token.size());
    }
#endif
    bool IsHardcore() const { return SI_CALL(bool); }
    bool IsInMainQuest() const { return SI_CALL(bool); }
    virtual bool IsInventorySpaceAvailable(const Item* item) const { return SI_CALL(bool, item); }  // another reading
    void PlayInventoryFullSound() { SI_CALL(void); }
    static bool ReadNewFormatHeader(CheckedReader& reader, WString& name, bool& a, std::string& b, unsigned int& c,
                                    bool& d, unsigned char& e);
    // The size of a critical hit's text: the value itself.
    virtual float RegisterCombatTextCrit(float value) {
        SI_CALL(void, value);
        return value;
    }
    void SetIsInMainQuest(bool on) { SI_CALL(void, on); }
    virtual void UpdateSelf(int timeStep) { SI_CALL(void, timeStep); }
};

class SI_GAME PlayerHotSlotCtrl {
public:
    void ActivateHotSlot(unsigned int slot, unsigned int a, unsigned int b) {
        SI_CALL(void, slot, a, b);
        // Only the slot reaches the helper. The two further values are recorded only.
        Standin_ActivateHotSlot(this, slot);
    }
};

class SI_GAME PlayerManagerClient {
public:
    WString GetPlayerName(unsigned int playerId) {
        SI_CALL(void, playerId);
        unsigned short name[512];
        // A 512-unit buffer, filled for the given id, whose length the helper returns.
        return WString(name, Standin_PartyPlayerName(playerId, name, sizeof name / sizeof name[0]));
    }
    bool IsPlayerInList(unsigned int playerId) const {
        SI_CALL(void, playerId);
        return Standin_PlayerInList(this, playerId);
    }
    void SetMainPlayer(unsigned int playerId) { SI_CALL(void, playerId); }
};

class SI_GAME PlayStats {
public:
    void Dump() { SI_CALL(void); }
    unsigned int GetHitsReceived() const { return Standin_HitsReceived(this, SI_CALL(unsigned int)); }
    void GetLastMonsterHit(float& value) { SI_CALL(void, &value); }
    void GetLastMonsterHitBy(float& value) { SI_CALL(void, &value); }
    unsigned int GetNumberOfDeaths() const {
        SI_CALL(void);
        return Standin_NumberOfDeaths(this);
    }
};

class SI_GAME Proxy {
protected:
    void SetDesignerLimits() {
        SI_CALL(void);
        Standin_ProxyDesignerLimits(this);
    }
};

class SI_GAME Quest2 {
public:
    bool Load(CheckedReader& reader, const char* language) { return SI_CALL(bool, &reader, language); }
};

class SI_GAME QuestItem { public: SI_BITMAP SI_RTTI };

class SI_GAME Skill {
public:
    // Another reading: an integer for the flag (the DLL's table passes a bool). Its value is checked on arrival: a
    // caller that passes a bool in its low byte alone leaves the rest of the register to chance.
    virtual void CreateUISkillName(WString& out, int full) {
        // The output string is never written, so the caller's string stays as it was.
        SI_CALL(void, &out, full);
        // Example: a caller that sets only the low byte to 1 over a register that held 0x100
        // delivers 0x101, which is neither 0 nor 1 and is reported.
        if (full != 0 && full != 1) Standin_ArgumentFault(__FUNCDNAME__, "full", full);
    }
    const SkillActiveState& GetActiveState() const {
        SI_CALL(void);
        // These accessors read fields of the record that Standin_SkillOf returns for this skill,
        // not the object's own bytes.
        return *reinterpret_cast<const SkillActiveState*>(Standin_SkillOf(this)->activeState);
    }
    float GetCooldownCompletion() const {
        SI_CALL(void);
        return Standin_SkillOf(this)->cooldownCompletion;
    }
    int GetCooldownRemaining() const {
        SI_CALL(void);
        return Standin_SkillOf(this)->cooldownRemaining;
    }
    int GetCooldownTotal() const {
        SI_CALL(void);
        return Standin_SkillOf(this)->cooldownTotal;
    }
    // GetCurrentLevel returns the configured value, while GetSkillLevel below reads the skill's
    // record. The two can differ.
    virtual unsigned int GetCurrentLevel() const { return SI_CALL(unsigned int); }
    Skill* GetDevotionParent() const {
        SI_CALL(void);
        return static_cast<Skill*>(Standin_SkillOf(this)->devotionParent);
    }
    const std::string& GetDisplayNameTag() const {
        SI_CALL(void);
        return *reinterpret_cast<const std::string*>(Standin_SkillOf(this)->displayTag);
    }
    virtual unsigned int GetPetLimit(unsigned int level) const { return SI_CALL(unsigned int, level); }
    SI_RTTI
    int GetReason() const {
        SI_CALL(void);
        return Standin_SkillOf(this)->reason;
    }
    unsigned int GetSkillLevel() const {
        SI_CALL(void);
        return Standin_SkillOf(this)->level;
    }
    virtual void GetSkillModifierData(SkillModifierData& out, bool flag) const {
        SI_CALL(void, &out, flag);
        // The flag is recorded only. The helper fills the caller's record from this skill.
        Standin_SkillModifierData(this, &out);
    }
    virtual SkillProfile* GetSkillProfile() const {
        SI_CALL(void);
        return static_cast<SkillProfile*>(Standin_SkillOf(this)->profile);
    }
    const SkillState& GetSkillState() const {
        SI_CALL(void);
        return *reinterpret_cast<const SkillState*>(Standin_SkillOf(this)->skillState);
    }
    int GetSkillType() {
        SI_CALL(void);
        return Standin_SkillOf(this)->type;
    }
    bool IsGrantedEffect() const {
        SI_CALL(void);
        // Each flag field counts as set when nonzero, so any nonzero value reads as true.
        return Standin_SkillOf(this)->grantedEffect != 0;
    }
    bool IsItemSkill() const {
        SI_CALL(void);
        return Standin_SkillOf(this)->itemSkill != 0;
    }
    bool IsItemSkillAuto() {
        SI_CALL(void);
        return Standin_SkillOf(this)->itemSkillAuto != 0;
    }
    bool IsSkillEnabled() const {
        SI_CALL(void);
        return Standin_SkillOf(this)->enabled != 0;
    }
};

class SI_GAME Skill_DispelMagic {
public:
    // Another reading: the projectile's own values follow what the DLL reads (its table names none of them and
    // passes them all on), on the stack: a float, an integer and a double; and the projectile made comes back, which
    // the DLL's table does not have either. Each argument is checked on arrival, the result by the caster.
    virtual Entity* CreateProjectile(Character* character, const WorldCoords& coords, unsigned int targetId,
                                     float speed, int skillLevel, double lifetime) {
        SI_CALL(void, character, &coords, targetId, speed, skillLevel, lifetime);
        // The result is the entity the helper makes from all six arguments. The configured value
        // is not consulted.
        return static_cast<Entity*>(
            Standin_DispelProjectile(__FUNCDNAME__, this, character, &coords, targetId, speed, skillLevel, lifetime));
    }
};

class SI_GAME Skill_Passive { public: SI_RTTI };
class SI_GAME Skill_SpawnPet { public: SI_RTTI };

class SI_GAME SkillAttribute {
protected:
    float Jitter(float value, float percent, RandomUniform& generator) {
        SI_CALL(void, value, percent, &generator);
        return Standin_GameJitter(value, percent, &generator);
    }
};

class SI_GAME SkillManager {
public:
    const mem::vector<unsigned int>& GetActiveSkillList() const {
        SI_CALL(void);
        // Treats the object as a StandinSkillManager and returns its active field reinterpreted as
        // the game's vector. The caller must pass an object with that layout.
        return *reinterpret_cast<const mem::vector<unsigned int>*>(&reinterpret_cast<const StandinSkillManager*>(this)->active);
    }
    const mem::vector<Skill*>& GetBuffSkill() const { return SI_CALL(const mem::vector<Skill*>&); }
    unsigned int GetSkillIdFromReference(unsigned int reference) const {
        SI_CALL(void, reference);
        // Id and reference are looked up in opposite directions by two helpers on the same
        // manager.
        return Standin_SkillWithReference(this, reference);
    }
    unsigned int GetSkillReferenceNumber(unsigned int skillId) const {
        SI_CALL(void, skillId);
        return Standin_SkillReference(this, skillId);
    }
    bool HasActiveDebuffs() const { return SI_CALL(bool); }
};

class SI_GAME SkillProfile {
public:
    float GetActivationChance(unsigned int level) const { return SI_CALL(float, level); }
};

class SI_GAME SkillServices_Character {
public:
    virtual void SendSkillActiveUpdate(const Skill* skill, const SkillActiveState& state) {
        // Both send functions record their arguments and do nothing more.
        SI_CALL(void, skill, &state);
    }
    virtual void SendTargetResult(const Skill* skill, const mem::vector<unsigned int>& targets, const AttackInfo& info) {
        SI_CALL(void, skill, &targets, &info);
    }
};

class SI_GAME TickManager {
public:
    void Tick() { SI_CALL(void); }
};

class SI_GAME Weapon {
public:
    virtual void CreateUIAttributeText(mem::vector<GameTextLine>& lines) const { SI_TOOLTIP_BODY }
    SI_DESCRIPTION
    float GetProjectilePiercingChance() const { return SI_CALL(float); }
    SI_RTTI
    virtual void GetUIQualityDescription(mem::vector<GameTextLine>& lines) const { SI_TOOLTIP_BODY }
    bool IsRanged() const { return SI_CALL(bool); }
};

// The game's global objects, exported as data.
class Engine;
class GameEngine;
#if defined(STANDIN_MODULE_ENGINE)
// engine.dll exports gEngine as data, and every other includer imports it. gGameEngine is declared
// only when building game.dll, which exports it.
extern __declspec(dllexport) Engine* gEngine;
#else
extern __declspec(dllimport) Engine* gEngine;
#endif
#if defined(STANDIN_MODULE_GAME)
extern __declspec(dllexport) GameEngine* gGameEngine;
#endif
}  // namespace GAME
