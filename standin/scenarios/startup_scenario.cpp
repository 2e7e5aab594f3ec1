// The stand-in game starts as the game does and Kelvane loads into it quietly.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ashvale.h"
#include "runtime/standin_runtime.h"

TEST(Startup, GameWindowModulesAndKelvaneAreInPlace) {
    wchar_t cls[32] = {}, title[32] = {};
    GetClassNameW(Ashvale().window, cls, 32);
    GetWindowTextW(Ashvale().window, title, 32);
    EXPECT_STREQ(cls, L"Ashvale");
    EXPECT_STREQ(title, L"Ashvale");
    EXPECT_NE(FindWindowW(L"Ashvale", L"Ashvale"), nullptr);
    // The game's modules come from x64/ beside the executable, Kelvane from the root.
    EXPECT_NE(GetModuleHandleW(L"game.dll"), nullptr);
    EXPECT_NE(GetModuleHandleW(L"engine.dll"), nullptr);
    EXPECT_NE(GetModuleHandleA("x64/Game.dll"), nullptr);
    EXPECT_NE(GetModuleHandleA("x64/Engine.dll"), nullptr);
    EXPECT_NE(GetModuleHandleA("x64/Ashvale.exe"), nullptr);
    ASSERT_NE(Ashvale().kelvane, nullptr);
}

TEST(Startup, NoMessageBoxAndNoForeignFree) {
    Sleep(200);  // the watcher looks every 50 ms
    EXPECT_EQ(Standin_JournalCount(kStandinMessageBox, nullptr), 0u);
    EXPECT_EQ(Standin_HeapForeignFrees(), 0u);
}

namespace {
bool DebugStringSeen(const std::string& text) {
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinDebugString && text == e.text) return true;
    return false;
}
}  // namespace

TEST(Startup, KelvaneReportsEveryGameFunctionBound) {
    EXPECT_TRUE(DebugStringSeen("Kelvane: 381 of 381 game functions bound\n"));
    // Where the stand-in declares another reading than Kelvane's table, Kelvane says both names.
    EXPECT_TRUE(
        DebugStringSeen("Kelvane: 11 of them by the game's own declaration, whose name differs from Kelvane's\n"));
    EXPECT_TRUE(DebugStringSeen(
        "Kelvane: bound by the game's declaration: Engine::Initialize (engine.dll "
        "?Initialize@Engine@GAME@@UEAA_NPEAXMPEBDHHN@Z for ?Initialize@Engine@GAME@@UEAA_NXZ; its parameters passed "
        "on as they are)\n"));
    EXPECT_TRUE(DebugStringSeen(
        "Kelvane: bound by the game's declaration: Skill_DispelMagic::CreateProjectile (game.dll "
        "?CreateProjectile@Skill_DispelMagic@GAME@@UEAAPEAVEntity@2@PEAVCharacter@2@AEBVWorldCoords@2@IMHN@Z for "
        "?CreateProjectile@Skill_DispelMagic@GAME@@UEAAXPEAVCharacter@2@AEBVWorldCoords@2@I@Z; its parameters passed "
        "on as they are, its result passed back as it is)\n"));
    EXPECT_TRUE(DebugStringSeen(
        "Kelvane: bound by the game's declaration: Character::GetActionState (game.dll "
        "?GetActionState@Character@GAME@@UEBA?AW4Character_ActionState@2@XZ for "
        "?GetActionState@Character@GAME@@UEBAIXZ; integer kinds)\n"));
    EXPECT_TRUE(DebugStringSeen(
        "Kelvane: bound by the game's declaration: Skill::CreateUISkillName (game.dll "
        "?CreateUISkillName@Skill@GAME@@UEAAXAEAV?$basic_string@GU?$char_traits@G@std@@V?$allocator@G@2@@std@@H@Z for "
        "?CreateUISkillName@Skill@GAME@@UEAAXAEAV?$basic_string@GU?$char_traits@G@std@@V?$allocator@G@2@@std@@_N@Z; "
        "a bool passed as an integer)\n"));
}

// Run without a settings file and with one.
TEST(Startup, SaysWhenThereIsNoSettingsFile) {
    const bool none = GetFileAttributesA("./Kelvane.ini") == INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(DebugStringSeen("Kelvane: no Kelvane.ini in the game folder: every setting has its default\n"), none);
}

// With the variant Game.dll, whose Character::IsGod is declared without const, Player::HasToken with a C text and
// Item::Sparkle, which Kelvane replaces, with an integer: start-up refuses, naming each row and the game's names.
TEST(StartupVariant, KelvaneNamesTheFunctionsTheGameLacksAndWhatItHas) {
    EXPECT_TRUE(DebugStringSeen("Kelvane: 379 of 381 game functions bound\n"));
    EXPECT_TRUE(DebugStringSeen("Kelvane: not bound: Character::IsGod (game.dll ?IsGod@Character@GAME@@QEBA_NXZ)\n"));
    EXPECT_TRUE(DebugStringSeen(
        "Kelvane:   the game has ?IsGod@Character@GAME@@QEAA_NXZ: the const of the object differs\n"));
    EXPECT_TRUE(DebugStringSeen(
        "Kelvane: not bound: Player::HasToken (game.dll "
        "?HasToken@Player@GAME@@QEAA_NAEBV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@@Z)\n"));
    EXPECT_TRUE(DebugStringSeen("Kelvane:   the game has ?HasToken@Player@GAME@@QEAA_NPEBD@Z: parameter 1 differs\n"));
    // Bound by the game's declaration when Kelvane loads; refused at start-up, where Kelvane replaces it.
    EXPECT_TRUE(DebugStringSeen(
        "Kelvane: not bound: Item::Sparkle (game.dll ?Sparkle@Item@GAME@@IEAAX_N@Z): Kelvane replaces the game's "
        "?Sparkle@Item@GAME@@IEAAXH@Z, which would read a bool where the game passes an integer\n"));

    Standin_WaitMessageBoxes(1, 5000);
    StandinEntry box{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &box) && box.kind != kStandinMessageBox;) ++i;
    ASSERT_EQ(box.kind, kStandinMessageBox);
    EXPECT_STREQ(box.name, "ERROR!");
    EXPECT_STREQ(box.text, "Game functions not found: 3, the first: Character::IsGod.\n"
                           "The debug output names them all, with the game's own names.");
    EXPECT_EQ(Standin_JournalCount(kStandinMessageBox, nullptr), 1u);
}

TEST(Startup, DebugStringsReachTheJournal) {
    OutputDebugStringA("Ashvale: debug string probe");
    EXPECT_TRUE(DebugStringSeen("Ashvale: debug string probe"));
}
