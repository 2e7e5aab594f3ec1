// A whole session of play in the game with Kelvane loaded, every hook attached: start-up, the main menu, a session at
// home with the training dummy, a fight with monsters of every class and a pet, the loot, a tooltip, a death held
// back for its kill shot, the hotkeys, the settings window with a teleport, leaving play, the menu again, a second
// session, and ten thousand steady frames. Each test is one step and the steps build on each other in the order
// written (the session's settings: play/play_session.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ashvale.h"
#include "play/play_session.h"
#include "runtime/standin_runtime.h"

namespace {

bool Shows(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The width and height a PNG file declares; 0 x 0 when it is none.
std::pair<uint32_t, uint32_t> PngSize(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (!in || std::string(reinterpret_cast<char*>(head + 1), 3) != "PNG") return {0, 0};
    const auto at = [&](int i) {
        return static_cast<uint32_t>(head[i] << 24 | head[i + 1] << 16 | head[i + 2] << 8 | head[i + 3]);
    };
    return {at(16), at(20)};
}

}  // namespace

TEST(PlaySession, StartUpFindsTheGameAndAttachesItsHooks) {
    play::WatchKelvaneHeap(Ashvale().kelvane);
    const play::Startup s = play::ReadStartup();
    EXPECT_EQ(s.messageBoxes, 0u);
    ASSERT_FALSE(s.reported.empty());
    EXPECT_TRUE(std::regex_match(s.reported.front(), std::regex("([0-9]+) of \\1 game functions bound")))
        << s.reported.front();
    for (const std::string& line : s.reported) EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    EXPECT_GT(s.hooksAttached, 0);
}

// The first visit of the menu: one showcase creature and the music; Kelvane's version under the game's.
TEST(PlaySession, TheMainMenuShowsItsShowcaseAndTheVersion) {
    const play::MainMenu m = play::ShowTheMainMenu();
    EXPECT_EQ(m.version, "1.2.0.6\n{^b}  KV v1.107 PT");
    EXPECT_FALSE(m.showcase.empty());
    EXPECT_EQ(m.musicLoads, 1u);
}

TEST(PlaySession, TheFirstFrameSetsTheSessionUpAndWritesItsFiles) {
    const play::SessionStart s = play::EnterPlay();
    EXPECT_TRUE(s.setupRan);
    // The built-in places the game has without its expansion, written because the player had no list.
    EXPECT_EQ(s.teleportList, (std::vector<std::string>{"Broken Hills, -1759.00, 0.27, 1844.00,",
                                                        "Voidlands, -1733.00, -5.11, 4296.00,",
                                                        "Port Valbury, -3694.00, -0.52, -1241.00,"}));
    EXPECT_EQ(s.characterInfo, (std::vector<std::string>{"Rowan", "Normal", "Campaign"}));
    ASSERT_GE(s.boxLines.size(), 2u);
    EXPECT_EQ(s.boxLines[0], "{^y} Kills: {^w}0");
}

TEST(PlaySession, TheTrainingDummyAtHomeShowsItsAverage) {
    const play::TrainingDummy d = play::HitTheDummy();
    EXPECT_TRUE(Shows(d.boxLines, "{^b}Dealt DPS: {^w}500 {^b}Targets: 1 {^y}(500) {^r}[500] Avg: 500"));
}

// The player and his wolf against a monster of each class: box 1 counts the kills by class, box 2 the damage taken,
// and each living character's name and life stand over its head, as the hits left it.
TEST(PlaySession, MonstersOfEveryClassFightThePlayerAndHisWolfAndDie) {
    const play::Fight f = play::FightMonsters(L"overlay.png");
    EXPECT_TRUE(Shows(f.boxLines, "{^y} Kills: {^w}2"));
    EXPECT_TRUE(Shows(f.boxLines, " {^r}N: {^w}0 {^p}B: {^w}0 {^o}H: {^w}0 {^y}Ch: {^w}1 {^w}C: {^w}1"));
    EXPECT_TRUE(Shows(f.boxLines, "{^b} Lightning: "));
    EXPECT_TRUE(Shows(f.boxLines, "{^o} Pierce "));
    ASSERT_EQ(f.box2Lines.size(), 3u);
    EXPECT_TRUE(f.box2Lines[0].starts_with("{^r}Incoming DPS: ")) << f.box2Lines[0];
    EXPECT_TRUE(Shows(f.box2Lines, "{^r}> Cold: ") && Shows(f.box2Lines, "{^r}> Vitality: "));
    EXPECT_EQ(f.healthTexts, (std::vector<std::string>{"{^c}Wolf", "{^y}[420 / 900] [47%]", "{^o}Old Tusk",
                                                       "{^r}(1,220 / 9,000) (14%)", "{^r}Draugr Lord",
                                                       "{^g}(27,552 / 30,000) (92%)", "{^p}Bone Queen",
                                                       "{^g}(54,700 / 60,000) (91%)", "{^c}Rowan",
                                                       "{^g}[10,194 / 12,000] [85%]"}));
    EXPECT_EQ(f.healthBars, 5u);
    EXPECT_TRUE(Shows(f.boxLines, "{^g} Storm Totem (01:"));
    EXPECT_TRUE(Shows(f.boxLines, "{^g}! Storm Totem CD: "));
    EXPECT_EQ(f.procs, (std::vector<std::string>{"{^g} * Storm Totem"}));
    EXPECT_EQ(f.procIcons, 1u);
    EXPECT_EQ(PngSize(f.picture), (std::pair<uint32_t, uint32_t>{1280, 720}));
    // The globes read his life and energy as Kelvane wrote them, drawn over the globes.
    EXPECT_EQ(f.globeTexts, (std::vector<std::string>{"10194/12000", "2400/2400"}));
    EXPECT_GT(f.globeTextPixels[0], 20u);
    EXPECT_GT(f.globeTextPixels[1], 20u);

    EXPECT_EQ(f.gameDeaths, 5u);
    EXPECT_TRUE(Shows(f.boxAfterKills, "{^y} Kills: {^w}5"));
    EXPECT_TRUE(Shows(f.boxAfterKills, " {^r}N: {^w}1 {^p}B: {^w}1 {^o}H: {^w}1 {^y}Ch: {^w}1 {^w}C: {^w}1"));
}

// The affixes searched for are announced, the legendary and the double rare heard; box 1 counts the drops by
// quality; the rare helm is marked on the ground and in its tooltip.
TEST(PlaySession, TheLootIsAnnouncedCountedAndMarked) {
    const play::Loot l = play::PickUpTheLoot();
    EXPECT_EQ(l.notices, (std::vector<std::string>{"Prefix & Suffix Found!: Fiery Blade of Frost"}));
    EXPECT_EQ(l.sounds, (std::vector<std::string>{
                            "records/sounds/soundpak/spak_LegendaryDrop.dbr volume 3.00 fields 0,0,0 play 1,0",
                            "records/sounds/soundpak/spak_DoubleRareDrop.dbr volume 3.00 fields 0,0,0 play 1,0"}));
    EXPECT_EQ(l.itemsLine, " {^w}C: {^w}1 {^y}M:{^w} 0 {^g}R:{^w} 1 {^b}E:{^w} 0 {^p}L:{^w} 1");
    EXPECT_EQ(l.labels, (std::vector<std::wstring>{L"Fiery Blade of Frost", L"[MI++]Stormguard Helm", L"Bone Charm"}));
    ASSERT_FALSE(l.helmTooltip.empty());
    EXPECT_EQ(l.helmTooltip[0], L"[MI++]Stormguard Helm");
}

TEST(PlaySession, AHelmsTooltipShowsItsInformation) {
    const play::TooltipSeen t = play::LookAtAHelm();
    ASSERT_EQ(t.lines.size(), 4u);
    EXPECT_EQ(t.lines[0], L"Mythical Helm");
    EXPECT_EQ(t.lines[1], t.expectedInfo);
    EXPECT_EQ(t.heapBlocksLeft, 0);
}

TEST(PlaySession, TheDeathWaitsForItsKillShot) {
    const play::Death d = play::PlayerDies();
    EXPECT_TRUE(d.heldBack);
    EXPECT_TRUE(d.shotBeforeDeath);
    EXPECT_EQ(d.gameDeaths, 1u);
    EXPECT_LE(d.msHeld, 1100);  // the first roll tick comes within a second of frames
    ASSERT_EQ(d.shots.size(), 1u);
    EXPECT_TRUE(d.shots[0].ends_with("\\/Screenshots/_KillShot_SC.jpg|0")) << d.shots[0];
    EXPECT_TRUE(d.shotFile);
    EXPECT_TRUE(Shows(d.notices, "R. I. P. (DeathCount: 1)"));  // his first death
}

TEST(PlaySession, HotkeysHideTheHudAndTheBoxesAndTheWindowComesBack) {
    const play::Hotkeys h = play::PressHotkeys();
    EXPECT_TRUE(h.hudHidden);
    EXPECT_TRUE(h.hudBack);
    EXPECT_EQ(h.boxLinesHidden, 0u);
    EXPECT_GT(h.boxLinesBack, 5u);
    EXPECT_EQ(h.notices, (std::vector<std::string>{"Statistic Infobox disabled!", "Statistic Infobox enabled!"}));
    // Back in front: the game's frame refreshed once, Alt and Ctrl let go for the game.
    EXPECT_EQ(h.refreshes, 1u);
    EXPECT_EQ(h.keysSent, (std::vector<std::string>{"key 18 down scan 56 size 40", "key 18 up scan 56 size 40",
                                                    "key 17 down scan 29 size 40", "key 17 up scan 29 size 40"}));
}

// Ctrl+F5 on Kelvane's hotkey thread; every game call the window causes is made on the game's main thread.
TEST(PlaySession, TheSettingsWindowChangesSettingsAndTeleports) {
    const play::SettingsWindow w = play::UseTheSettingsWindow(L"settings.png");
    ASSERT_TRUE(w.opened);
    EXPECT_EQ(w.heldOption, 1.0f);
    EXPECT_EQ(w.showKills, "False");
    EXPECT_EQ(w.gameSpeed, "1.500");
    EXPECT_DOUBLE_EQ(w.speedSet, 1.5);
    EXPECT_TRUE(w.speedOnMainThread);
    EXPECT_EQ(w.places, (std::vector<std::wstring>{L"Broken Hills", L"Voidlands", L"Port Valbury"}));
    EXPECT_EQ(w.teleport, (std::vector<int32_t>{-3694, 0, -1241, 2, 0}));
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(w.optionsSaved, 1u);
    EXPECT_TRUE(w.gameCallsOnMainThread);
    EXPECT_EQ(PngSize(w.picture), (std::pair<uint32_t, uint32_t>{static_cast<uint32_t>(w.width),
                                                                  static_cast<uint32_t>(w.height)}));
    EXPECT_GT(w.colours, 8u);
}

TEST(PlaySession, LeavingPlayWritesTheHeroKillLog) {
    const play::Leaving l = play::LeavePlay();
    EXPECT_EQ(l.logs, 1u);
    EXPECT_TRUE(l.logName.starts_with(L"Rowan_")) << play::Narrow(l.logName);
    std::vector<std::string> rows;
    const std::regex time("^[0-2][0-9]:[0-5][0-9]:[0-6][0-9],");
    for (const std::string& row : l.logRows) rows.push_back(std::regex_replace(row, time, "T,"));
    EXPECT_EQ(rows, (std::vector<std::string>{"Time,Class,Name,MonsterLevel,Region",
                                                   "T,Hero,\"Old Tusk\",35,Stonebridge",
                                                   "T,Nemesis,\"Draugr Lord\",50,Stonebridge",
                                                   "T,Boss,\"Bone Queen\",60,Stonebridge"}));
}

TEST(PlaySession, BackInTheMenuANewVisitGetsANewShowcase) {
    const play::MainMenu m = play::ShowTheMainMenu();
    EXPECT_FALSE(m.showcase.empty());
    EXPECT_EQ(m.musicLoads, 1u);
}

// Counters and damage figures start from nothing; the settings changed in the window hold.
TEST(PlaySession, TheSecondSessionStartsAfreshWithTheSettingsChanged) {
    const play::SecondSession s = play::EnterPlayAgain();
    EXPECT_TRUE(s.setupRan);
    EXPECT_EQ(s.speedsSet, (std::vector<double>{1.5}));
    EXPECT_EQ(s.characterInfo, (std::vector<std::string>{"Rowan", "Normal", "Campaign"}));
    EXPECT_TRUE(Shows(s.boxLines, " {^y}Speed: {^w}1.50x"));
    EXPECT_FALSE(Shows(s.boxLines, "Kills"));
    EXPECT_TRUE(Shows(s.boxLines, "{^b}Dealt DPS: {^w}0 {^b}Targets: 0 {^y}(0) {^r}[0]"));
}

TEST(PlaySession, SteadyFramesGrowNeitherHeap) {
    const play::SteadyFrames s = play::PlaySteadily(10000);
    EXPECT_EQ(s.gameHeapGrowth, 0);
    EXPECT_EQ(s.kelvaneHeapGrowth, 0);
    EXPECT_EQ(s.kelvaneAllocations, 0u);
    EXPECT_GT(s.kelvaneAllocationsBefore, 0u);  // the count sees what Kelvane takes
    std::printf("%d frames, %.3f ms each, Kelvane took %llu blocks\n", s.frames, s.msPerFrame,
                static_cast<unsigned long long>(s.kelvaneAllocations));
    EXPECT_EQ(Standin_HeapForeignFrees(), 0u);
}
