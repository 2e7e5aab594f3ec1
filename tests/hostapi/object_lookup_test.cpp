// Type tests and typed lookups against class records built here: a small class tree with the shape of the
// game's, objects whose first virtual function returns their record, and an id table behind LookupObjectById.
#include "hostapi/object_lookup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "hostapi/game/layout.h"
#include "hostapi/host_functions.h"

namespace {

using GAME::RTTI_ClassInfo;

// One record per class, keyed by the class's type.
template <class T>
RTTI_ClassInfo g_record{};

// The game's class getters answer without looking at their object.
template <class T>
const RTTI_ClassInfo& RecordOf(const T*) {
    // Returns the same record for every object of type T and never reads the pointer, so the fake
    // objects need no fields beyond their table.
    return g_record<T>;
}

// Stored in slot 0 of g_vtable<T>, so code that calls an object's first virtual function gets
// g_record<T> back, whatever object it passes.
template <class T>
const RTTI_ClassInfo& VirtualClassInfo(const void*) {
    return g_record<T>;
}

// A game object: its table of virtual functions, slot 0 giving its class record.
struct FakeObject {
    // Being the only member, the table pointer sits at offset 0 of the object, where GetClassInfo
    // and the typed lookups find it in these tests.
    GAME::VTable vtable;
};

// Holds the class getter, then a null entry. Each T has one array, so all objects of a class share
// the same table.
template <class T>
void* const g_vtable[] = {reinterpret_cast<void*>(&VirtualClassInfo<T>), nullptr};

template <class T>
FakeObject MakeObject() {
    // The object is returned by value, but the table it points to has static storage, so copies of
    // the object stay valid.
    return FakeObject{g_vtable<T>};
}

// This is the id table that FakeLookup reads. Tests fill it with pointers to their own local
// objects, and SetUp clears it so that no entry outlives its test.
std::map<std::uint32_t, void*> g_objects;
// This manager address is never dereferenced. The lookups only pass it on, and g_managerSeen shows
// whether it reached FakeLookup unchanged.
GAME::ObjectManager* const kManager = reinterpret_cast<GAME::ObjectManager*>(0x5000);
GAME::ObjectManager* g_managerSeen = nullptr;

// Stands in for host::LookupObjectById. It records the manager it was handed and returns the
// object stored under id, or null for an id with no entry, such as 999.
GAME::Object* FakeLookup(GAME::ObjectManager* manager, std::uint32_t id) {
    g_managerSeen = manager;
    auto it = g_objects.find(id);
    return it == g_objects.end() ? nullptr : static_cast<GAME::Object*>(it->second);
}

// Classes with no lookup of their own, to build the tree.
struct Object;
// These are declared but never defined. They serve only as keys for g_record and g_vtable.
struct Entity;
struct Actor;
struct Decoration;
struct MonsterImpostor;  // another record carrying the name "Monster"

// Overwrites T's record with a name and a parent pointer. Records link only upward, so a class's
// ancestors are reached by following parent.
template <class T>
void Define(const char* name, const RTTI_ClassInfo* parent) {
    g_record<T> = RTTI_ClassInfo{nullptr, name, parent};
}

// Rebuilds the class tree before each test and swaps the host's id lookup and its fourteen class
// getters for the fakes. TearDown puts the originals back.
class ObjectLookupTest : public testing::Test {
protected:
    void SetUp() override {
        using namespace GAME;
        // Qualified with :: because GAME::Object is also visible through the using directive.
        Define<::Object>("Object", nullptr);
        Define<Entity>("Entity", &g_record<::Object>);
        Define<Actor>("Actor", &g_record<Entity>);
        Define<Character>("Character", &g_record<Actor>);
        Define<Player>("Player", &g_record<Character>);
        Define<Monster>("Monster", &g_record<Character>);
        // Shares Monster's name but has no parent, so matching by name can be told apart from
        // matching by record address.
        Define<MonsterImpostor>("Monster", nullptr);
        // A root with a name of its own, sharing no ancestor with the other records.
        Define<Decoration>("Decoration", nullptr);
        Define<Item>("Item", &g_record<Entity>);
        Define<ItemRelic>("ItemRelic", &g_record<Item>);
        Define<OneShot>("OneShot", &g_record<Item>);
        Define<ItemEnchantment>("ItemEnchantment", &g_record<Item>);
        Define<ItemEquipment>("ItemEquipment", &g_record<Item>);
        Define<ItemArtifact>("ItemArtifact", &g_record<Item>);
        Define<ItemArtifactFormula>("ItemArtifactFormula", &g_record<Item>);
        // The controllers hang off the root directly, not off Character, so a controller is never
        // a kind of Character.
        Define<ControllerCharacter>("ControllerCharacter", &g_record<::Object>);
        Define<ControllerPlayer>("ControllerPlayer", &g_record<ControllerCharacter>);
        Define<ControllerMonster>("ControllerMonster", &g_record<ControllerCharacter>);
        Define<Skill>("Skill", &g_record<::Object>);

        // The binding table's pointers are the process's: put back what was there.
        saved_ = host::LookupObjectById;
        // Replaced only after saved_ holds the original, so TearDown can restore it.
        host::LookupObjectById = FakeLookup;
        // Saves every getter before KV_BIND overwrites it. The void** slots let fourteen
        // differently typed pointers go through one loop.
        for (size_t i = 0; i < kGetterCount; ++i) savedGetters_[i] = *getters_[i];
// Points each host getter at RecordOf for the matching GAME class, so the typed lookups see the
// records defined above.
#define KV_BIND(Class) host::Class::GetRTTIClassInfo = RecordOf<GAME::Class>;
        KV_BIND(Item) KV_BIND(ItemRelic) KV_BIND(OneShot) KV_BIND(ItemEnchantment) KV_BIND(ItemEquipment)
        KV_BIND(ItemArtifact) KV_BIND(ItemArtifactFormula) KV_BIND(ControllerCharacter) KV_BIND(ControllerPlayer)
        KV_BIND(ControllerMonster) KV_BIND(Character) KV_BIND(Player) KV_BIND(Monster) KV_BIND(Skill)
#undef KV_BIND
        g_objects.clear();
    }
    // Restores the lookup and the getters even when a test has failed, so later tests in the
    // process see the original bindings.
    void TearDown() override {
        host::LookupObjectById = saved_;
        for (size_t i = 0; i < kGetterCount; ++i) *getters_[i] = savedGetters_[i];
    }

// Takes the address of the function-pointer variable itself, so writing through the slot changes
// which function the host calls.
#define KV_SLOT(Class) reinterpret_cast<void**>(&host::Class::GetRTTIClassInfo)
    // Only the save and restore loops index this array, and both go in the same order, so it need
    // not follow KV_BIND's order.
    void** const getters_[14] = {
        KV_SLOT(Item), KV_SLOT(ItemRelic), KV_SLOT(OneShot), KV_SLOT(ItemEnchantment), KV_SLOT(ItemEquipment),
        KV_SLOT(ItemArtifact), KV_SLOT(ItemArtifactFormula), KV_SLOT(ControllerCharacter),
        KV_SLOT(ControllerPlayer), KV_SLOT(ControllerMonster), KV_SLOT(Character), KV_SLOT(Player),
        KV_SLOT(Monster), KV_SLOT(Skill)};
#undef KV_SLOT
    // Must equal the number of entries in getters_, whose size is written separately as 14.
    static constexpr size_t kGetterCount = 14;
    void* savedGetters_[kGetterCount] = {};
    decltype(host::LookupObjectById) saved_ = nullptr;
};

TEST_F(ObjectLookupTest, IsKindOfFollowsTheParentsOfActualOnly) {
    using namespace GAME;
    // Carries the name Character but is not Player's parent record. Its expected true shows that
    // the comparison goes by name along Player's parents.
    const RTTI_ClassInfo orphanCharacter{nullptr, "Character", nullptr};
    struct Case {
        const RTTI_ClassInfo* actual;
        const RTTI_ClassInfo* wanted;
        bool kind;
    } cases[] = {
        {&g_record<Player>, &g_record<Player>, true},                // the same record
        {&g_record<Player>, &g_record<Character>, true},             // the parent
        {&g_record<Player>, &g_record<::Object>, true},              // the root, four steps up
        {&g_record<Character>, &g_record<Player>, false},            // never down the tree
        {&g_record<Monster>, &g_record<Player>, false},              // a sibling
        {&g_record<MonsterImpostor>, &g_record<Monster>, true},      // another record of the same name
        {&g_record<Player>, &orphanCharacter, true},                 // a parent's name equals the wanted name
        {&g_record<Decoration>, &g_record<Monster>, false},          // a root of another name
        {&g_record<Item>, &g_record<Character>, false},              // shares only the root
        {nullptr, &g_record<Monster>, false},
    };
    // The message names both classes, and null for a missing actual record, so a failing case can
    // be found in the output.
    for (const Case& c : cases) {
        EXPECT_EQ(IsKindOf(c.actual, c.wanted), c.kind)
            << (c.actual ? c.actual->name : "null") << " as " << c.wanted->name;
    }
}

TEST_F(ObjectLookupTest, ClassInfoAndAsMonsterUseTheObjectsFirstVirtualFunction) {
    FakeObject monster = MakeObject<GAME::Monster>();
    FakeObject impostor = MakeObject<MonsterImpostor>();
    FakeObject player = MakeObject<GAME::Player>();
    EXPECT_EQ(GetClassInfo(&monster), &g_record<GAME::Monster>);
    EXPECT_EQ(GetClassInfo(nullptr), nullptr);
    // The impostor is also accepted, so AsMonster goes by the class name its record carries, not
    // by the address of Monster's record.
    EXPECT_EQ(AsMonster(&monster), static_cast<void*>(&monster));
    EXPECT_EQ(AsMonster(&impostor), static_cast<void*>(&impostor));
    EXPECT_EQ(AsMonster(&player), nullptr);
    EXPECT_EQ(AsMonster(nullptr), nullptr);
}

// Each typed lookup against an object of its own class, of a derived class, of its base class and of an
// unrelated class, and against an id without an object.
TEST_F(ObjectLookupTest, EveryTypedLookupAcceptsItsClassAndDerivedClassesOnly) {
    using namespace GAME;
    // Kept in the order of the enum below, so the object for id n sits at objects[n - 1].
    FakeObject objects[] = {
        MakeObject<Item>(),              MakeObject<ItemRelic>(),          MakeObject<OneShot>(),
        MakeObject<ItemEnchantment>(),   MakeObject<ItemEquipment>(),      MakeObject<ItemArtifact>(),
        MakeObject<ItemArtifactFormula>(), MakeObject<ControllerCharacter>(), MakeObject<ControllerPlayer>(),
        MakeObject<ControllerMonster>(), MakeObject<Character>(),          MakeObject<Player>(),
        MakeObject<Monster>(),           MakeObject<Skill>(),              MakeObject<Decoration>(),
        MakeObject<MonsterImpostor>(),
    };
    // Ids start at 1 because 0 ends the accepted and refused lists.
    enum : std::uint32_t {
        kItem = 1, kRelic, kOneShot, kEnchantment, kEquipment, kArtifact, kFormula, kCtrlCharacter, kCtrlPlayer,
        kCtrlMonster, kCharacter, kPlayer, kMonster, kSkill, kDecoration, kImpostor, kNoObject = 999
    };
    // Registers ids 1 to 16. kNoObject is left out, so FakeLookup returns null for it.
    for (std::uint32_t id = kItem; id <= kImpostor; ++id) g_objects[id] = &objects[id - 1];

    using Lookup = void* (*)(ObjectManager*, std::uint32_t);
    struct Case {
        const char* name;
        Lookup lookup;
        // Lists shorter than three are padded with zeros, so {kRelic} becomes {2, 0, 0} and the
        // loop stops after one id.
        std::uint32_t accepted[3];  // 0 ends the list
        std::uint32_t refused[3];
    } cases[] = {
#define KV_LOOKUP(f) #f, [](ObjectManager* m, std::uint32_t id) -> void* { return f(m, id); }
        {KV_LOOKUP(GetItemById), {kItem, kRelic, kFormula}, {kCharacter, kSkill, kDecoration}},
        {KV_LOOKUP(GetItemRelicById), {kRelic}, {kItem, kOneShot}},
        {KV_LOOKUP(GetOneShotById), {kOneShot}, {kItem, kRelic}},
        {KV_LOOKUP(GetItemEnchantmentById), {kEnchantment}, {kItem, kArtifact}},
        {KV_LOOKUP(GetItemEquipmentById), {kEquipment}, {kItem, kEnchantment}},
        {KV_LOOKUP(GetItemArtifactById), {kArtifact}, {kItem, kFormula}},
        {KV_LOOKUP(GetItemArtifactFormulaById), {kFormula}, {kItem, kArtifact}},
        {KV_LOOKUP(GetControllerCharacterById), {kCtrlCharacter, kCtrlPlayer, kCtrlMonster}, {kCharacter}},
        {KV_LOOKUP(GetControllerPlayerById), {kCtrlPlayer}, {kCtrlCharacter, kCtrlMonster, kPlayer}},
        {KV_LOOKUP(GetControllerMonsterById), {kCtrlMonster}, {kCtrlCharacter, kCtrlPlayer, kMonster}},
        {KV_LOOKUP(GetCharacterById), {kCharacter, kPlayer, kMonster}, {kCtrlCharacter, kItem}},
        {KV_LOOKUP(GetPlayerById), {kPlayer}, {kCharacter, kMonster}},
        {KV_LOOKUP(GetMonsterById), {kMonster, kImpostor}, {kCharacter, kPlayer, kDecoration}},
        {KV_LOOKUP(GetSkillById), {kSkill}, {kItem, kCharacter}},
#undef KV_LOOKUP
    };
    // Each case goes through a lambda that turns the typed result into void*, so it can be
    // compared with the address of the stored object.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t id : c.accepted) {
            if (id == 0) break;
            // Cleared first, so a lookup that never called FakeLookup cannot pass on a manager
            // left from the previous check.
            g_managerSeen = nullptr;
            // An accepted id must give back the very object stored, not a copy or a shifted
            // pointer.
            EXPECT_EQ(c.lookup(kManager, id), &objects[id - 1]) << "id " << id;
            EXPECT_EQ(g_managerSeen, kManager);
        }
        for (std::uint32_t id : c.refused) {
            if (id == 0) break;
            // Refused ids include base classes and unrelated classes, so a lookup that skips the
            // kind test fails here.
            EXPECT_EQ(c.lookup(kManager, id), nullptr) << "id " << id;
        }
        // Each lookup must also return null for an id that has no object.
        EXPECT_EQ(c.lookup(kManager, kNoObject), nullptr);
    }
}

}  // namespace
