// The potion slots, the two alerts and the equipment-change reset against a scripted game: what the screen does
// not show (the seconds left, a missing sound, the first frame, an empty description, no character). What the
// player sees of them runs in the stand-in game (standin/scenarios/potions_scenario.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "argument_probe.h"
#include "gameplay/potions.h"
#include "hostapi/game/controller_player.h"
#include "hostapi/game/game_engine.h"
#include "hostapi/game/hot_slot_option_potion.h"
#include "hostapi/game/rtti_class_info.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "overlay/damage_stats.h"
#include "overlay/frame_driver.h"
#include "startup/cross_thread_flags.h"

namespace {

// The class records link through their third field to the record they derive from, so
// ControllerPlayer and ControllerMonster lead to ControllerCharacter and then Object, and
// ItemEquipment leads to Item and then Object.
GAME::RTTI_ClassInfo g_objectRecord{nullptr, "Object", nullptr};
GAME::RTTI_ClassInfo g_controllerRecord{nullptr, "ControllerCharacter", &g_objectRecord};
GAME::RTTI_ClassInfo g_controllerPlayerRecord{nullptr, "ControllerPlayer", &g_controllerRecord};
GAME::RTTI_ClassInfo g_controllerMonsterRecord{nullptr, "ControllerMonster", &g_controllerRecord};
GAME::RTTI_ClassInfo g_itemRecord{nullptr, "Item", &g_objectRecord};
GAME::RTTI_ClassInfo g_equipmentRecord{nullptr, "ItemEquipment", &g_itemRecord};
GAME::RTTI_ClassInfo g_characterRecord{nullptr, "Character", &g_objectRecord};

// Each instantiation returns the one record named by its template argument, whatever object it is
// given.
template <GAME::RTTI_ClassInfo* Record>
const GAME::RTTI_ClassInfo& ClassOf(const void*) {
    return *Record;
}
// A two-slot table whose first slot is ClassOf for one record. A Thing whose vtable field points
// here reports that record as its class.
template <GAME::RTTI_ClassInfo* Record>
void* const g_vtable[] = {reinterpret_cast<void*>(&ClassOf<Record>), nullptr};

// A game object with room for a player controller's fields: its class, its id, its controller's id.
struct Thing {
    // First, so a Thing's first word is its table like a game object's.
    GAME::VTable vtable;
    std::uint32_t id;
    std::uint32_t controllerId;
    // Makes a Thing at least as large as a ControllerPlayer. SetUp writes potionCooldowns through
    // a Thing reinterpreted as a ControllerPlayer, and that write stays inside the Thing.
    alignas(16) unsigned char room[sizeof(GAME::ControllerPlayer)];
};

// One logged call to a game function. Integers and booleans are stored as pointer values, and
// references by address. The defaulted == lets a test compare a whole log, in order, against the
// expected one.
struct Call {
    std::string what;
    std::vector<const void*> args;
    bool operator==(const Call&) const = default;
};

// The shared state of the scripted game. SetUp resets it. The fakes read fraction, count,
// soundFound and description, and append to calls and soundsAsked.
struct Game {
    // A deque, so the addresses kept in byId and player stay valid while Add appends.
    std::deque<Thing> things;
    std::map<std::uint32_t, Thing*> byId;
    Thing* player = nullptr;
    float fraction = 0.0f;
    std::int32_t count = 0;
    bool soundFound = true;
    std::wstring description = L"Ashen Helm";
    std::vector<Call> calls;
    std::vector<std::string> soundsAsked;
} g;

// FakeSoundPak returns this address when a sound is found, so Play2D's logged first argument can
// be compared with it.
alignas(16) unsigned char g_sound[64];
// Zeroed storage of the engine's size. Bind publishes the address of g_gameEnginePointer as
// host::gGameEngine, and Looks::Reset writes the looks map into this storage.
std::vector<unsigned char> g_gameEngine(sizeof(GAME::GameEngine));
GAME::GameEngine* g_gameEnginePointer = reinterpret_cast<GAME::GameEngine*>(g_gameEngine.data());

// emplace_back value-initialises the Thing, so controllerId starts at 0. If an id is added again,
// the map entry moves to the new Thing and the old one stays in the deque.
Thing& Add(GAME::VTable vtable, std::uint32_t id) {
    Thing& t = g.things.emplace_back();
    t.vtable = vtable;
    t.id = id;
    g.byId[id] = &t;
    return t;
}

// A player controller's cooldown map, the game library's tree over nodes of (potion type, milliseconds left) in
// key order, built balanced so that the walk goes both up and down.
struct CooldownMap {
    // The sentinel: isNil set, parent pointing at the root, left and right at the first and last
    // nodes.
    GAME::TreeNodeHeader head{};
    std::deque<GAME::PotionCooldownNode> nodes;

    // Builds a balanced subtree over nodes[first, last) with the middle index as root, and returns
    // its root. An empty range returns the sentinel, so every missing child links to head. For
    // three nodes, index 1 becomes the root, 0 and 2 its children, and their four child links
    // point to head.
    GAME::TreeNodeHeader* Build(std::size_t first, std::size_t last, GAME::TreeNodeHeader* parent) {
        if (first == last) return &head;
        const std::size_t middle = (first + last) / 2;
        GAME::TreeNodeHeader* node = &nodes[middle].header;
        node->parent = parent;
        node->left = Build(first, middle, node);
        node->right = Build(middle + 1, last, node);
        return node;
    }
    // The entries must come in key order, because index order becomes tree order. Repeated types
    // are kept as separate nodes.
    void Set(const std::vector<std::pair<std::int32_t, std::int32_t>>& entries) {
        nodes.clear();
        for (const auto& [type, ms] : entries) {
            GAME::PotionCooldownNode& node = nodes.emplace_back();
            node.potionType = type;
            node.remainingMs = ms;
        }
        // Cleared before the build so no links from an earlier Set survive.
        head = GAME::TreeNodeHeader{};
        head.isNil = 1;
        head.parent = Build(0, nodes.size(), &head);
        // With no nodes, head's left, right and parent all point at head itself.
        head.left = nodes.empty() ? &head : &nodes.front().header;
        head.right = nodes.empty() ? &head : &nodes.back().header;
    }
} g_cooldowns;

// The game engine's collection of looks: one slot of (record, id) entries, embedded where the game keeps it.
struct Looks {
    // One sentinel and a single slot node. The slot's vector holds the collected (record, id)
    // entries.
    GAME::TransmuteMap::node head{};
    GAME::TransmuteMap::node slot{};

    // Empties the slot and links head and slot into a one-node tree. It then copies {head, size 1}
    // over the engine's collectedLooksStart, so the engine sees one slot, which is what
    // CountCollectedLooks is expected to report.
    void Reset() {
        slot.value.second = mem::vector<GAME::TransmuteEntry>();
        head.isNil = 1;
        head.left = head.parent = head.right = &slot;
        slot.left = slot.right = slot.parent = &head;
        struct {
            GAME::TransmuteMap::node* head;
            std::uint64_t size;
        } const map{&head, 1};
        std::memcpy(&g_gameEnginePointer->collectedLooksStart, &map, sizeof map);
    }
    // A linear search by record name. FakeAddToTransmutes uses it to decide whether a look is new.
    bool Has(std::string_view record) const {
        for (const GAME::TransmuteEntry& e : slot.value.second)
            if (e.recordName.view() == record) return true;
        return false;
    }
} g_looks;

// ---- the game's functions
float FakeCooldown(GAME::HotSlotOptionPotion* option) {
    // Every call is logged, so the tests can check the hook calls the game's function exactly once
    // with the same option.
    g.calls.push_back({"GetCooldownCompletion", {option}});
    return g.fraction;
}
std::int32_t FakeAvailable(GAME::HotSlotOptionPotion*) { return g.count; }
std::uint32_t FakeControllerId(const GAME::Character* c) { return reinterpret_cast<const Thing*>(c)->controllerId; }
std::uint32_t FakeObjectId(const GAME::Object* o) { return reinterpret_cast<const Thing*>(o)->id; }
// Checks that the hook passes the engine published through gGameEngine. It returns null when a
// test clears g.player.
GAME::Player* FakeMainPlayer(const GAME::GameEngine* engine) {
    EXPECT_EQ(engine, g_gameEnginePointer);
    return reinterpret_cast<GAME::Player*>(g.player);
}
// The address of g is only an identity, which FakeLookup checks.
GAME::ObjectManager* FakeManager() { return reinterpret_cast<GAME::ObjectManager*>(&g); }
GAME::Object* FakeLookup(GAME::ObjectManager* manager, std::uint32_t id) {
    EXPECT_EQ(manager, FakeManager());
    const auto it = g.byId.find(id);
    // Unknown ids, such as kNoObjectId, give null.
    return it == g.byId.end() ? nullptr : reinterpret_cast<GAME::Object*>(it->second);
}
const GAME::RTTI_ClassInfo& ControllerPlayerRecord(const GAME::ControllerPlayer*) { return g_controllerPlayerRecord; }
const GAME::RTTI_ClassInfo& EquipmentRecord(const GAME::ItemEquipment*) { return g_equipmentRecord; }
// Expects a null context and records every asked record. It gives null when soundFound is false.
GAME::SoundPak* FakeSoundPak(void* context, const char* record) {
    EXPECT_EQ(context, nullptr);
    g.soundsAsked.emplace_back(record);
    return g.soundFound ? reinterpret_cast<GAME::SoundPak*>(g_sound) : nullptr;
}
// Logs the two flags as pointer values 0 or 1 so that they compare by value.
void FakePlay2D(GAME::SoundPak* sound, bool a, bool b) {
    g.calls.push_back({"Play2D", {sound, reinterpret_cast<const void*>(std::uintptr_t{a}),
                                  reinterpret_cast<const void*>(std::uintptr_t{b})}});
}
void FakeCreateProjectile(GAME::Skill_DispelMagic* skill, GAME::Character* c, const GAME::WorldCoords& coords,
                          std::uint32_t target) {
    // Logs coords by address, so a test can check that the same reference reached the game.
    g.calls.push_back({"CreateProjectile", {skill, c, &coords, reinterpret_cast<const void*>(std::uintptr_t{target})}});
}
// Acts as the game does: added becomes true only for a record not yet collected, which is then
// appended with its item id.
void FakeAddToTransmutes(GAME::GameEngine* engine, std::uint32_t itemId, const GameString& record, bool& added,
                         bool flag) {
    g.calls.push_back({"AddItemToTransmutes", {engine, reinterpret_cast<const void*>(std::uintptr_t{itemId}), &record,
                                               &added, reinterpret_cast<const void*>(std::uintptr_t{flag})}});
    added = !g_looks.Has(record.view());
    if (added) g_looks.slot.value.second.push_back(GAME::TransmuteEntry{GameString(record.view()), itemId});
}
void FakeDescription(const GAME::Item* item, GameWString& out) {
    g.calls.push_back({"GetFullItemDescription", {item}});
    // assign copies g.description, so an empty description gives an empty out.
    out.assign(g.description);
}
void FakeDetach(GAME::Item* item, GAME::Character* c) { g.calls.push_back({"DetachItem", {item, c}}); }
void FakeAttach(GAME::Item* item, GAME::Character* c, const GameString& slot) {
    g.calls.push_back({"AttachItem", {item, c, &slot}});
}

// Installs every fake into the host's function pointers. SetUp calls it each time, so a test that
// clears GetSoundPak or swaps in the probe does not affect the next one.
void Bind() {
    // GameString and the looks vector allocate through malloc and free.
    hostapi::SetGameAllocator(&std::malloc, &std::free);
    host::HotSlotOptionPotion::GetCooldownCompletion = &FakeCooldown;
    host::HotSlotOptionPotion::GetNumberAvailable = &FakeAvailable;
    host::Character::GetControllerId = &FakeControllerId;
    host::Object::GetObjectId = &FakeObjectId;
    host::gGameEngine = &g_gameEnginePointer;
    host::GameEngine::GetMainPlayer = &FakeMainPlayer;
    host::Singleton_ObjectManager::Get = &FakeManager;
    host::LookupObjectById = &FakeLookup;
    host::ControllerPlayer::GetRTTIClassInfo = &ControllerPlayerRecord;
    host::ItemEquipment::GetRTTIClassInfo = &EquipmentRecord;
    host::GetSoundPak = &FakeSoundPak;
    host::SoundPak::Play2D = &FakePlay2D;
    host::Skill_DispelMagic::CreateProjectile = &FakeCreateProjectile;
    host::GameEngine::AddItemToTransmutes = &FakeAddToTransmutes;
    host::Item::GetFullItemDescription = &FakeDescription;
    host::Item::DetachItem = &FakeDetach;
    host::Item::AttachItem = &FakeAttach;
}

}  // namespace

namespace {

constexpr std::uint32_t kPlayerId = 0x100;
constexpr std::uint32_t kPlayerControllerId = 0x200;
constexpr std::uint32_t kMonsterControllerId = 0x201;
constexpr std::uint32_t kPetId = 0x300;
constexpr std::uint32_t kMerchantId = 0x301;
constexpr std::uint32_t kEquipmentId = 0x400;
constexpr std::uint32_t kPlainItemId = 0x401;
// Never added, so looking it up gives null.
constexpr std::uint32_t kNoObjectId = 0x4ff;

// Puts an integer in the pointer form that Call stores.
const void* Value(std::uintptr_t v) { return reinterpret_cast<const void*>(v); }

// The replacement as the game calls it, through the game function's type.
const auto DispelAsTheGameCallsIt =
    reinterpret_cast<decltype(host::Skill_DispelMagic::CreateProjectile)>(&Hook_Skill_DispelMagic_CreateProjectile);

class PotionsAndAlerts : public testing::Test {
protected:
    // Tests with several cases call this again for each case to restore the whole game.
    void SetUp() override {
        Bind();
        g.things.clear();
        g.byId.clear();
        g.calls.clear();
        g.soundsAsked.clear();
        g.fraction = 0.6f;
        g.count = 120;
        g.soundFound = true;
        g.description = L"Ashen Helm";
        // The main player is a Character whose controllerId leads to a ControllerPlayer.
        g.player = &Add(g_vtable<&g_characterRecord>, kPlayerId);
        g.player->controllerId = kPlayerControllerId;
        Thing& controller = Add(g_vtable<&g_controllerPlayerRecord>, kPlayerControllerId);
        // The player controller's cooldown map is g_cooldowns.
        reinterpret_cast<GAME::ControllerPlayer*>(&controller)->potionCooldowns = &g_cooldowns.head;
        Add(g_vtable<&g_controllerMonsterRecord>, kMonsterControllerId);
        Add(g_vtable<&g_characterRecord>, kPetId);
        Add(g_vtable<&g_characterRecord>, kMerchantId);
        Add(g_vtable<&g_equipmentRecord>, kEquipmentId);
        Add(g_vtable<&g_itemRecord>, kPlainItemId);
        g_cooldowns.Set({});
        g_looks.Reset();
        // The timers start at 1234 and 777, so a test can tell whether a hook set them to 0.
        SetRelaxed(SessionFirstFrameFlag, false);
        SetRelaxed(NullificationAlertActive, false);
        NullificationAlertTimer = 1234;
        NewIllusionAlertItemId = 0;
        NewIllusionAlertTimer = 777;
    }

    // Id 0 gives no character. Any other id missing from byId makes at() throw.
    static GAME::Character* Character(std::uint32_t id) {
        return id == 0 ? nullptr : reinterpret_cast<GAME::Character*>(g.byId.at(id));
    }
};

// The seconds left come from the last cooldown of the slot's type in the controller's map, truncated; the count
// and the seconds need the option's character, and the seconds a player's controller. -1: left as it was.
TEST_F(PotionsAndAlerts, PotionSlotsRecordTheirFractionCountAndSeconds) {
    struct Case {
        const char* what;
        std::int32_t type;
        bool hasCharacter;
        std::uint32_t controllerId;
        // Type 2 is the health slot and type 3 the energy slot; other types touch neither. Seconds
        // are milliseconds divided by 1000 and truncated: 1999 gives 1, 20500 gives 20, and of
        // {8000, 3000} the later 3000 gives 3.
        std::vector<std::pair<std::int32_t, std::int32_t>> cooldowns;  // type, milliseconds, in key order
        float fraction[2];  // health, energy
        std::int32_t count[2];
        std::int32_t seconds[2];
    };
    const Case cases[] = {
        {"health, 1999 ms", 2, true, kPlayerControllerId, {{3, 9000}, {2, 1999}, {7, 500}},
         {0.6f, -1}, {120, -1}, {1, -1}},
        {"health, 999 ms", 2, true, kPlayerControllerId, {{2, 999}}, {0.6f, -1}, {120, -1}, {0, -1}},
        {"two of its type: the later one", 2, true, kPlayerControllerId, {{2, 8000}, {2, 3000}},
         {0.6f, -1}, {120, -1}, {3, -1}},
        {"energy", 3, true, kPlayerControllerId, {{2, 4000}, {3, 20500}, {5, 100}}, {-1, 0.6f}, {-1, 120}, {-1, 20}},
        {"another type", 5, true, kPlayerControllerId, {{5, 3000}, {2, 3000}}, {-1, -1}, {-1, -1}, {-1, -1}},
        {"no cooldown of its type", 2, true, kPlayerControllerId, {{3, 5000}}, {0.6f, -1}, {120, -1}, {-1, -1}},
        {"a monster's controller", 2, true, kMonsterControllerId, {{2, 5000}}, {0.6f, -1}, {120, -1}, {-1, -1}},
        {"a controller id without object", 2, true, kNoObjectId, {{2, 5000}}, {0.6f, -1}, {120, -1}, {-1, -1}},
        {"no character", 2, false, kPlayerControllerId, {{2, 5000}}, {0.6f, -1}, {-1, -1}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every output is set to -1 first, so an output the hook does not write still reads -1.
        for (RelaxedAtomic<float>* f : {&HealthPotionCooldownFraction, &EnergyPotionCooldownFraction}) *f = -1.0f;
        for (RelaxedAtomic<std::int32_t>* v : {&HealthPotionCount, &EnergyPotionCount, &HealthPotionCooldownSeconds,
                                               &EnergyPotionCooldownSeconds})
            *v = -1;
        g_cooldowns.Set(c.cooldowns);
        // Switches the player's controller to a monster's, or to an id with no object.
        g.player->controllerId = c.controllerId;
        g.calls.clear();
        GAME::HotSlotOptionPotion option{};
        option.character = c.hasCharacter ? Character(kPlayerId) : nullptr;
        option.potionType = c.type;

        // The hook returns the game's fraction unchanged.
        EXPECT_EQ(Hook_HotSlotOptionPotion_GetCooldownCompletion(&option), 0.6f);
        EXPECT_EQ(g.calls, (std::vector<Call>{{"GetCooldownCompletion", {&option}}}));
        EXPECT_EQ(HealthPotionCooldownFraction.load(), c.fraction[0]);
        EXPECT_EQ(EnergyPotionCooldownFraction.load(), c.fraction[1]);
        EXPECT_EQ(HealthPotionCount.load(), c.count[0]);
        EXPECT_EQ(EnergyPotionCount.load(), c.count[1]);
        EXPECT_EQ(HealthPotionCooldownSeconds.load(), c.seconds[0]);
        EXPECT_EQ(EnergyPotionCooldownSeconds.load(), c.seconds[1]);
    }
}

// Only a dispel aimed at the main player raises the alert; the sound when there is one; the game's function last,
// with everything it was given.
TEST_F(PotionsAndAlerts, ADispelAtTheMainPlayerRaisesTheAlertWithOrWithoutItsSound) {
    struct Case {
        const char* what;
        std::uint32_t target;
        bool hasPlayer;
        bool soundBound;
        bool soundFound;
        bool alert;
        bool played;
    };
    const Case cases[] = {
        {"at the main player", kPlayerId, true, true, true, true, true},
        {"no such sound", kPlayerId, true, true, false, true, false},
        {"the sound search found nothing", kPlayerId, true, false, true, true, false},
        {"at his pet", kPetId, true, true, true, false, false},
        {"no main player", kPlayerId, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Re-run for each case because a case may clear g.player or GetSoundPak.
        SetUp();
        if (!c.hasPlayer) g.player = nullptr;
        // With no lookup function bound, the hook must not ask for the sound at all.
        if (!c.soundBound) host::GetSoundPak = nullptr;
        g.soundFound = c.soundFound;
        // Only the address of these bytes is passed on and compared.
        alignas(16) unsigned char skill[16];
        const GAME::WorldCoords coords{};
        GAME::Character* caster = Character(kMerchantId);

        DispelAsTheGameCallsIt(reinterpret_cast<GAME::Skill_DispelMagic*>(skill), caster, coords, c.target);
        EXPECT_EQ(Relaxed(NullificationAlertActive), c.alert);
        // Raising the alert resets its timer to 0; otherwise it keeps 1234.
        EXPECT_EQ(NullificationAlertTimer, c.alert ? 0 : 1234);
        const std::vector<std::string> asked =
            c.alert && c.soundBound ? std::vector<std::string>{kNullificationSoundRecord} : std::vector<std::string>{};
        EXPECT_EQ(g.soundsAsked, asked);
        std::vector<Call> expected;
        // Played with the flags true and false, before the game's function.
        if (c.played) expected.push_back({"Play2D", {g_sound, Value(1), Value(0)}});
        expected.push_back({"CreateProjectile", {skill, caster, &coords, Value(c.target)}});
        EXPECT_EQ(g.calls, expected);
    }
}

// Whatever the game's declaration holds beyond (skill, character, coords, targetId): every integer and vector
// register and the stack arguments reach the game's function as they came, the sound and the alert between
// included, and its result comes back. The target id is the low half of R9.
TEST_F(PotionsAndAlerts, ADispelPassesEveryArgumentOnAsItCame) {
    for (const std::uint32_t target : {kPlayerId, kPetId}) {
        SCOPED_TRACE(target);
        SetUp();
        // The probe replaces the game's function and records the registers and stack it receives.
        host::Skill_DispelMagic::CreateProjectile =
            reinterpret_cast<decltype(host::Skill_DispelMagic::CreateProjectile)>(&ArgumentProbe_Fake);
        ProbeArguments in = DistinctArguments(target);
        // The high half is filled with ones, so only a hook that reads the low 32 bits alone finds
        // kPlayerId or kPetId.
        in.gpr[3] = 0xFFFF000000000000ull | target;
        ArgumentProbe_Returns = DistinctResult(target);
        ProbeResult out{};

        ArgumentProbe_Call(reinterpret_cast<const void*>(&Hook_Skill_DispelMagic_CreateProjectile), &in, &out);
        EXPECT_EQ(ArgumentProbe_Seen, in);
        EXPECT_EQ(ArgumentProbe_SeenStackRemainder, 8u);
        EXPECT_EQ(out, ArgumentProbe_Returns);
        const bool atPlayer = target == kPlayerId;
        EXPECT_EQ(Relaxed(NullificationAlertActive), atPlayer);
        // The probe logs nothing, so the single logged call is Play2D.
        EXPECT_EQ(g.calls.size(), atPlayer ? 1u : 0u);  // the sound played
    }
}

// The alert waits for a look that joins the collection, of an equipment item with a description, once the session
// has begun; the game's function runs once with everything it was given, whatever it does.
TEST_F(PotionsAndAlerts, ANewLookOfEquipmentRaisesTheIllusionAlert) {
    struct Case {
        const char* what;
        std::uint32_t item;
        bool collectedBefore;
        bool firstFrame;
        const wchar_t* description;
        bool alert;
    };
    const Case cases[] = {
        {"a new look", kEquipmentId, false, false, L"Ashen Helm", true},
        {"a look collected before", kEquipmentId, true, false, L"Ashen Helm", false},
        {"an item that is no equipment", kPlainItemId, false, false, L"Ashen Helm", false},
        {"an id without object", kNoObjectId, false, false, L"Ashen Helm", false},
        {"before the session's first frame", kEquipmentId, false, true, L"Ashen Helm", false},
        {"no description", kEquipmentId, false, false, L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const GameString record(std::string_view("records/items/gearhead/ashen_helm.dbr"));
        // Starts as true; the test checks that the game's answer replaces it.
        bool added = true;
        // Collects the record once through the fake, so the hook's call finds it already present.
        if (c.collectedBefore) FakeAddToTransmutes(g_gameEnginePointer, c.item, record, added, false);
        SetRelaxed(SessionFirstFrameFlag, c.firstFrame);
        g.description = c.description;
        // Clears the pre-collecting call, so the first logged call is the hook's own.
        g.calls.clear();

        Hook_GameEngine_AddItemToTransmutes(g_gameEnginePointer, c.item, record, added, true);
        EXPECT_EQ(added, !c.collectedBefore);  // the game's answer stands
        ASSERT_FALSE(g.calls.empty());
        // The game's function comes first, with the same engine, id, record, flag address and the
        // flag true as 1.
        EXPECT_EQ(g.calls[0],
                  (Call{"AddItemToTransmutes", {g_gameEnginePointer, Value(c.item), &record, &added, Value(1)}}));
        EXPECT_EQ(NewIllusionAlertItemId.load(), c.alert ? c.item : 0u);
        EXPECT_EQ(NewIllusionAlertTimer, c.alert ? 0 : 777);
        // Every case leaves the collection with one slot.
        EXPECT_EQ(CountCollectedLooks(g_gameEnginePointer), 1u);
    }
}

// Only the main player's equipment changes reset the damage statistics; the game's function runs last in every
// case, with the same arguments.
TEST_F(PotionsAndAlerts, EquipmentChangesOnTheMainPlayerResetTheStatistics) {
    struct Case {
        const char* what;
        std::uint32_t character;  // 0: none
        bool hasPlayer;
        bool reset;
    };
    const Case cases[] = {
        {"the main player", kPlayerId, true, true},
        {"his pet", kPetId, true, false},
        {"a merchant", kMerchantId, true, false},
        {"no character", 0, true, false},
        {"no main player", kPlayerId, false, false},
    };
    alignas(16) unsigned char item[16];
    auto* gameItem = reinterpret_cast<GAME::Item*>(item);
    const GameString slot(std::string_view("Head"));
    for (const Case& c : cases) {
        for (const bool attach : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (attach ? ", attached" : ", detached"));
            // Each case and direction starts from a fresh game.
            SetUp();
            if (!c.hasPlayer) g.player = nullptr;
            // Two statistics are set to non-zero values, so a reset shows as 0.
            DamageStatistics.Dealt.MaxHit[5] = 100.0f;
            DamageStatistics.Incoming.MaxSecond[9] = 50.0f;
            GAME::Character* character = Character(c.character);

            if (attach)
                Hook_Item_AttachItem(gameItem, character, slot);
            else
                Hook_Item_DetachItem(gameItem, character);
            EXPECT_EQ(DamageStatistics.Dealt.MaxHit[5], c.reset ? 0.0f : 100.0f);
            EXPECT_EQ(DamageStatistics.Incoming.MaxSecond[9], c.reset ? 0.0f : 50.0f);
            // The reset is done directly; the flag is not left raised for later.
            EXPECT_FALSE(Relaxed(ResetDamageStatsFlag));
            EXPECT_EQ(g.calls, (std::vector<Call>{attach ? Call{"AttachItem", {item, character, &slot}}
                                                         : Call{"DetachItem", {item, character}}}));
        }
    }
    // DamageStatistics is global, so the values set here are cleared before other tests run.
    DamageStatistics.Dealt.MaxHit[5] = DamageStatistics.Incoming.MaxSecond[9] = 0.0f;
}

}  // namespace
