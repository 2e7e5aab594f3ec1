// Potion slots, the player's alerts and equipment changes with Kelvane.dll loaded: the game's own code calls the
// hooked entries and gets the game's answers back, and what Kelvane makes of them shows on the game's screen: the
// potion lines of the info box, the nullification and new-illusion alerts for three seconds, and the damage rows
// that an equipment change on the main player starts afresh.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "frames/game_frames.h"
#include "items/item_fixtures.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "overlay/combat.h"
#include "potions/potions.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

namespace {

using namespace standin::potions;

const char* const kCooldownEntry = "?GetCooldownCompletion@HotSlotOptionPotion@GAME@@UEAAMXZ";
const char* const kTransmutesEntry =
    "?AddItemToTransmutes@GameEngine@GAME@@QEAAXIAEBV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@"
    "AEA_N_N@Z";
const char* const kAttachEntry =
    "?AttachItem@Item@GAME@@UEAAXPEAVCharacter@2@AEBV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@@Z";
const char* const kDetachEntry = "?DetachItem@Item@GAME@@UEAAXPEAVCharacter@2@@Z";
const char* const kNullificationSound = "records/sounds/soundpak/spak_Nullification.dbr";

std::uint32_t IdOf(const void* object) {
    std::uint32_t id;
    std::memcpy(&id, static_cast<const char*>(object) + kObjectId, sizeof id);
    return id;
}

void* Player() { return Standin_HostObjects()->player; }

// The game on a canvas, its session begun.
void StartPlaying() {
    Standin_SetupFrames();
    Standin_SetCanvas(1280, 720);
    Standin_MakeCombatant(Player(), 10000);
    Standin_RunFrame(1000);
}

// The texts Kelvane drew in one frame of `ms`, of one kind ("box": the info box's lines; "text": the alerts).
std::vector<std::string> Drawn(const char* kind, int ms = 16) {
    const std::uint64_t from = Standin_JournalSize();
    Standin_RunFrame(ms);
    std::vector<std::string> texts;
    for (const CanvasCall& c : Standin_CanvasCalls(from, kind)) texts.push_back(c.text);
    return texts;
}

bool AnyHas(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// The sounds the game looked up since `from`.
std::vector<std::string> SoundsSince(std::uint64_t from) {
    std::vector<std::string> sounds;
    for (const StandinEntry& e : JournalCalls("GetSoundPak", from)) sounds.emplace_back(e.text);
    return sounds;
}

}  // namespace

// The hot-slot bar gets the game's own fractions back. The info box shows the health and energy potions with their
// counts and the seconds left (12 s and 25 s cooldowns). An option without character still reports its fraction;
// its count is not read.
TEST(Potions, TheBoxShowsTheCooldownsAndCountsTheSlotsReport) {
    ASSERT_TRUE(Hooked(kCooldownEntry));
    StartPlaying();
    void* controller = Standin_NewPlayerController(Player());
    const StandinCooldown cooldowns[] = {{7, 9000}, {kHealthPotion, 4800}, {kEnergyPotion, 11300}, {5, 5000}};
    Standin_SetCooldowns(controller, cooldowns, 4);
    void* const options[] = {
        Standin_NewPotionOption(Player(), controller, kHealthPotion, 120),
        Standin_NewPotionOption(Player(), controller, kEnergyPotion, 3),
        Standin_NewPotionOption(Player(), controller, 5, 9),
    };
    float fractions[3];
    Standin_ShowPotionSlots(options, 3, fractions);
    EXPECT_EQ(fractions[0], 1.0f - 4800.0f / kHealthCooldownMs);
    EXPECT_EQ(fractions[1], 1.0f - 11300.0f / kEnergyCooldownMs);
    EXPECT_EQ(fractions[2], 1.0f - 5000.0f / kOtherCooldownMs);

    std::vector<std::string> lines = Drawn("box", 80);  // a rebuild tick
    EXPECT_TRUE(AnyHas(lines, " Health Potions(99+) CD: {^w}5")) << testing::PrintToString(lines);
    EXPECT_TRUE(AnyHas(lines, " Energy Potions(3) CD: {^w}12")) << testing::PrintToString(lines);

    // No character: the fraction is the game's (2 s left now), the count stays as the last slot with one told.
    void* orphan = Standin_NewPotionOption(nullptr, controller, kHealthPotion, 7);
    const StandinCooldown later[] = {{kHealthPotion, 1800}};
    Standin_SetCooldowns(controller, later, 1);
    Standin_ShowPotionSlots(&orphan, 1, fractions);
    EXPECT_EQ(fractions[0], 1.0f - 1800.0f / kHealthCooldownMs);
    lines = Drawn("box", 80);
    EXPECT_TRUE(AnyHas(lines, " Health Potions(99+) CD: {^w}2")) << testing::PrintToString(lines);

    // The cooldowns over: the game says 0 and the lines go.
    Standin_SetCooldowns(controller, nullptr, 0);
    Standin_ShowPotionSlots(options, 2, fractions);
    EXPECT_EQ(fractions[0], 0.0f);
    EXPECT_EQ(fractions[1], 0.0f);
    lines = Drawn("box", 80);
    EXPECT_FALSE(AnyHas(lines, "Potions")) << testing::PrintToString(lines);
}

// A dispel aimed at the player's pet passes unnoticed; aimed at the main player it sounds and puts up the alert
// for three seconds of frames. The game creates its projectile each time, every argument arriving through
// Kelvane's hook as its skill passed it, those on the stack too (a fault note names each that did not).
TEST(Alerts, ADispelAtTheMainPlayerSoundsAndShowsForThreeSeconds) {
    ASSERT_TRUE(Hooked(kDispelProjectile));
    StartPlaying();
    Standin_SetTagText("tagClass05SkillName07A", L"Nullification");
    void* caster = Standin_NewCombatant("Monster", "records/creatures/enemies/occultist.dbr", 1000);
    void* pet = Standin_NewCombatant("Monster", "records/creatures/pets/familiar.dbr", 1000);
    const std::uint32_t petId = IdOf(pet);
    Standin_SetPets(Player(), &petId, 1);

    std::uint64_t from = Standin_JournalSize();
    Standin_CastDispel(caster, petId);
    EXPECT_TRUE(SoundsSince(from).empty());
    EXPECT_EQ(JournalCalls("?Play2D@SoundPak@GAME@@", from).size(), 0u);
    std::vector<StandinEntry> created = JournalCalls(kDispelProjectile, from);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(JournalNotes(kDispelProjectile, from), std::vector<std::string>{});
    EXPECT_EQ(created[0].args[0], reinterpret_cast<std::uint64_t>(caster));
    EXPECT_EQ(created[0].args[2], petId);
    EXPECT_FALSE(AnyHas(Drawn("text"), "Nullification"));

    from = Standin_JournalSize();
    Standin_CastDispel(caster, IdOf(Player()));
    EXPECT_EQ(SoundsSince(from), std::vector<std::string>{kNullificationSound});
    const std::vector<StandinEntry> played = JournalCalls("?Play2D@SoundPak@GAME@@", from);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].args[0], 1u);
    EXPECT_EQ(played[0].args[1], 0u);
    created = JournalCalls(kDispelProjectile, from);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(JournalNotes(kDispelProjectile, from), std::vector<std::string>{});
    EXPECT_EQ(created[0].args[0], reinterpret_cast<std::uint64_t>(caster));
    EXPECT_EQ(created[0].args[2], IdOf(Player()));

    for (int second = 0; second < 3; ++second)
        EXPECT_EQ(Drawn("text", 1000), std::vector<std::string>{" ! Nullification !"}) << second;
    EXPECT_TRUE(Drawn("text").empty());  // 3016 ms
}

// A look that joins the collection puts up the alert with the item's picture, for three seconds; a look collected
// before, or of an item that is no equipment, puts up nothing.
TEST(Alerts, ANewLookShowsTheIllusionAlertWithTheItemsPicture) {
    ASSERT_TRUE(Hooked(kTransmutesEntry));
    StartPlaying();
    Standin_SetResult("?IsExpansion1Enabled@Engine@GAME@@", 1);
    const StandinItem helm = NewItem("Armor", "records/items/gearhead/a01_head007.dbr");
    SetLines(helm.object, "Item::GetFullItemDescription", {{0, L"Ashen Helm"}});
    SetObjectResult(helm.object, "?GetBitmap@ItemEquipment@GAME@@", Standin_ItemIcon());
    const StandinItem relic = NewItem("ItemRelic", "records/items/crafting/relic_ember.dbr");
    SetLines(relic.object, "Item::GetFullItemDescription", {{0, L"Ember Relic"}});

    EXPECT_TRUE(Standin_CollectLook(relic.object));
    EXPECT_TRUE(Drawn("text").empty());

    EXPECT_TRUE(Standin_CollectLook(helm.object));
    for (int second = 0; second < 3; ++second) {
        const std::uint64_t from = Standin_JournalSize();
        Standin_RunFrame(1000);
        const std::vector<CanvasCall> texts = Standin_CanvasCalls(from, "text");
        ASSERT_EQ(texts.size(), 1u) << second;
        EXPECT_EQ(texts[0].text, "{^g}New Illusion Added!");
        const std::vector<CanvasCall> pictures = Standin_CanvasCalls(from, "texture");
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].width, 48);  // the item's icon
    }
    EXPECT_TRUE(Drawn("text").empty());

    EXPECT_FALSE(Standin_CollectLook(helm.object));  // collected before
    EXPECT_TRUE(Drawn("text").empty());
}

// The damage rows belong to the gear worn: putting an item on or taking it off a pet or a merchant leaves them,
// doing so on the main player starts them afresh. The game's own function runs with what it was given each time.
TEST(EquipmentChanges, OnlyTheMainPlayersChangesStartTheDamageRowsAfresh) {
    for (const char* entry : {kAttachEntry, kDetachEntry}) ASSERT_TRUE(Hooked(entry)) << entry;
    StartPlaying();
    void* monster = Standin_NewCombatant("Monster", "records/creatures/enemies/ghoul.dbr", 1e9);
    void* pet = Standin_NewCombatant("Monster", "records/creatures/pets/familiar.dbr", 1000);
    void* merchant = Standin_NewCombatant("Character", "records/creatures/npcs/merchant_ashvale.dbr", 1000);
    const std::uint32_t petId = IdOf(pet);
    Standin_SetPets(Player(), &petId, 1);
    const StandinItem helm = NewItem("Armor", "records/items/gearhead/a01_head007.dbr");
    const std::uint32_t me = IdOf(Player());
    const auto fireRowShown = [] { return AnyHas(Drawn("box", 80), "Fire: "); };

    Standin_Hit(monster, me, 250, 6);
    ASSERT_TRUE(fireRowShown());

    struct Change {
        void* character;
        bool attach;
        bool startsAfresh;
    };
    const Change changes[] = {
        {pet, true, false}, {merchant, false, false}, {Player(), true, true}, {Player(), false, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(std::string(c.character == Player() ? "main player" : c.character == pet ? "pet" : "merchant") +
                     (c.attach ? ", put on" : ", taken off"));
        Standin_Hit(monster, me, 250, 6);
        const std::uint64_t from = Standin_JournalSize();
        if (c.attach)
            Standin_Equip(helm.object, c.character, "Head");
        else
            Standin_Unequip(helm.object, c.character);
        const std::vector<StandinEntry> calls = JournalCalls(c.attach ? kAttachEntry : kDetachEntry, from);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].self, helm.object);
        EXPECT_EQ(calls[0].args[0], reinterpret_cast<std::uint64_t>(c.character));
        EXPECT_EQ(fireRowShown(), !c.startsAfresh);
    }
}

// PowerOff lays the dispel's row too: the alarm still sounds.
TEST(AlertsPowerOff, TheDispelAtTheMainPlayerStillSounds) {
    ASSERT_TRUE(Hooked(kDispelProjectile));
    EXPECT_FALSE(Hooked(kCooldownEntry));
    Standin_SetupFrames();
    void* caster = Standin_NewCombatant("Monster", "records/creatures/enemies/occultist.dbr", 1000);
    const std::uint64_t from = Standin_JournalSize();
    Standin_CastDispel(caster, IdOf(Player()));
    EXPECT_EQ(SoundsSince(from), std::vector<std::string>{kNullificationSound});
    EXPECT_EQ(JournalCalls("?Play2D@SoundPak@GAME@@", from).size(), 1u);
    EXPECT_EQ(JournalCalls(kDispelProjectile, from).size(), 1u);
    EXPECT_EQ(JournalNotes(kDispelProjectile, from), std::vector<std::string>{});
}
