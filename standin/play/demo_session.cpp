// The demo's play session: the same steps as the play-session scenario, told in a player's words.
#include "play/demo_session.h"

#include <cstdio>
#include <string>
#include <vector>

#include "play/play_session.h"
#include "runtime/standin_runtime.h"

namespace {

bool g_fine = true;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::printf("  (this did not go as it should: %s)\n", what);
    g_fine = false;
}

// The lines as the player reads them, those with any of `words` only (all lines without words).
void Lines(const char* title, const std::vector<std::string>& lines, std::initializer_list<const char*> words = {}) {
    std::printf("  %s\n", title);
    for (const std::string& line : lines) {
        const std::string text = play::Readable(line);
        bool wanted = words.size() == 0;
        for (const char* word : words) wanted = wanted || text.find(word) != std::string::npos;
        if (wanted && !text.empty()) std::printf("      %s\n", text.c_str());
    }
}

std::string Joined(const std::vector<std::string>& items, const char* between = ", ") {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : between) + item;
    return out;
}

// What the game's database names the records a menu visit may put into its scene.
constexpr std::pair<const char*, const char*> kRecordNames[] = {
    {"Cat.dbr", "a cat"},
    {"Dog.dbr", "a dog"},
    {"GParrot.dbr", "a parrot"},
    {"AxeBeak.dbr", "an axe beak"},
    {"Ostrich.dbr", "an ostrich"},
    {"Crocodile.dbr", "a crocodile"},
    {"slith_burrow01.dbr", "a slith burrow"},
    {"halloween_pumpkin1.dbr", "a pumpkin"},
    {"halloween_pumpkin3.dbr", "a pumpkin"},
    {"light_candles3a_a01.dbr", "a candle"},
};

// "created records/creatures/ambient/Cat.dbr|..." as "a cat" (a record without a name as its file name).
std::vector<std::string> Records(const std::vector<std::string>& changes) {
    std::vector<std::string> names;
    for (const std::string& change : changes) {
        const std::string record = change.substr(0, change.find('|'));
        const size_t slash = record.rfind('/');
        const std::string file = record.substr(slash == std::string::npos ? 0 : slash + 1);
        std::string name = file;
        for (const auto& [known, said] : kRecordNames)
            if (file == known) name = said;
        names.push_back(name);
    }
    return names;
}

// "key 18 up scan 56 size 40" as "Alt up".
std::string KeyNames(const std::vector<std::string>& sent) {
    std::vector<std::string> names;
    for (const std::string& note : sent) {
        unsigned key = 0;
        char way[8] = {};
        if (std::sscanf(note.c_str(), "key %u %7s", &key, way) != 2) continue;
        const char* name = key == VK_MENU ? "Alt" : key == VK_CONTROL ? "Ctrl" : key == VK_SHIFT ? "Shift" : "a key";
        names.push_back(std::string(name) + " " + way);
    }
    return names.empty() ? "no keys" : Joined(names);
}

}  // namespace

int Standin_DemoSession(HMODULE kelvane, const wchar_t* overlayPicture, const wchar_t* settingsPicture) {
    play::WatchKelvaneHeap(kelvane);
    const play::Startup startup = play::ReadStartup();
    std::printf("\nA session of play, as the player meets it:\n");
    std::printf("  Kelvane is in the game: %d of the game's functions carry its hooks\n", startup.hooksAttached);
    Check(startup.hooksAttached > 0 && startup.messageBoxes == 0, "start-up");

    const play::MainMenu menu = play::ShowTheMainMenu();
    std::printf("\nThe main menu: under the game's version Kelvane's reads \"%s\"; the visit's showcase puts %s into "
                "the scene, and its music plays (%llu load)\n",
                play::Readable(menu.version.substr(menu.version.find('\n') + 1)).c_str(),
                Joined(Records(menu.showcase)).c_str(), static_cast<unsigned long long>(menu.musicLoads));
    Check(!menu.showcase.empty(), "the main menu");

    const play::SessionStart start = play::EnterPlay();
    std::printf("\nRowan enters a game at home with his wolf. On the first frame Kelvane sets the session up:\n");
    std::vector<std::string> places;
    for (const std::string& line : start.teleportList) places.push_back(line.substr(0, line.find(',')));
    std::printf("  it writes his teleport list, Kelvane_TeleportList.txt (%s), and KelvaneLocations_Char.txt (%s)\n",
                Joined(places).c_str(), Joined(start.characterInfo, ", ").c_str());
    Lines("info box 1 shows:", start.boxLines);
    Check(start.setupRan && !start.teleportList.empty() && !start.characterInfo.empty(), "the session's setup");

    const play::TrainingDummy dummy = play::HitTheDummy();
    Lines("He hits the training dummy for five seconds; box 1 gives the average per second:", dummy.boxLines,
          {"Avg"});

    const play::Fight fight = play::FightMonsters(overlayPicture);
    std::printf("\nIn Stonebridge a monster of each class attacks; the wolf takes the ghoul and the draugr.\n");
    Lines("box 1 in the thick of it (he raised his Storm Totem):", fight.boxLines);
    Lines("the procs of his skills, beside their icons:", fight.procs);
    Lines("box 2, the damage taken:", fight.box2Lines);
    Lines("over the heads of the characters:", fight.healthTexts);
    std::printf("  with %zu health bars; the picture of that frame: %ls\n", fight.healthBars,
                fight.picture.empty() ? L"NOT saved" : fight.picture.c_str());
    Lines("once all five lie dead, box 1 counts:", fight.boxAfterKills, {"Kills", "N:"});
    Check(!fight.picture.empty() && fight.gameDeaths == 5, "the fight");

    const play::Loot loot = play::PickUpTheLoot();
    std::printf("\nThe monsters drop a legendary blade, a rare helm and a charm:\n");
    std::printf("  announced: %s; %zu sound(s) played\n", Joined(loot.notices).c_str(), loot.sounds.size());
    Lines("box 1 counts them by quality:", {loot.itemsLine});
    std::printf("  their labels on the ground:");
    for (const std::wstring& label : loot.labels) std::printf(" \"%s\"", play::Narrow(label).c_str());
    std::printf("\n  the helm's tooltip begins \"%s\"\n",
                loot.helmTooltip.empty() ? "" : play::Narrow(loot.helmTooltip[0]).c_str());
    Check(!loot.notices.empty() && loot.labels.size() == 3, "the loot");

    const play::TooltipSeen tooltip = play::LookAtAHelm();
    std::printf("\nHe looks at a helm; with ExtendedItemInfo its tooltip reads:\n");
    for (const std::wstring& line : tooltip.lines) {
        std::string text = play::Narrow(line);
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, " | ");
        std::printf("      %s\n", text.c_str());
    }
    Check(tooltip.heapBlocksLeft == 0, "the tooltip's memory");

    const play::Death death = play::PlayerDies();
    std::printf("\nRowan dies. Kelvane %s the death back and has the game save its picture first (%s); then, "
                "after %d ms of frames, the death goes on.\n",
                death.heldBack ? "holds" : "does NOT hold",
                death.shotFile ? "Screenshots\\_KillShot_SC.jpg" : "NOT saved", death.msHeld);
    std::printf("  the notice: %s\n", death.notices.empty() ? "(none)" : Joined(death.notices).c_str());
    Check(death.heldBack && death.shotBeforeDeath && death.shotFile && death.gameDeaths == 1, "the kill shot");

    const play::Hotkeys keys = play::PressHotkeys();
    std::printf("\nCtrl+F1 %s the game's HUD and brings it back; Shift+F1 hides Kelvane's info boxes (%zu lines "
                "drawn) and shows them again (%zu lines)%s%s.\n",
                keys.hudHidden ? "hides" : "does NOT hide", keys.boxLinesHidden, keys.boxLinesBack,
                keys.notices.empty() ? "" : "; the notices: ", Joined(keys.notices).c_str());
    std::printf("The game window goes to the background and comes back: Kelvane refreshes the game's frame %llu "
                "time(s) and sends %s.\n",
                static_cast<unsigned long long>(keys.refreshes), KeyNames(keys.keysSent).c_str());
    Check(keys.hudHidden && keys.hudBack && keys.boxLinesHidden == 0 && keys.refreshes == 1, "the hotkeys");

    const play::SettingsWindow window = play::UseTheSettingsWindow(settingsPicture);
    std::printf("\nCtrl+F5 opens the settings window%s.\n", window.opened ? "" : " (it did NOT open)");
    std::printf("  \"Kill Counter\" unticked: Kelvane.ini holds ShowKills=%s\n", window.showKills.c_str());
    std::printf("  the game speed moved: the game runs at %.2f from its next frame; Kelvane.ini holds GameSpeed=%s\n",
                window.speedSet, window.gameSpeed.c_str());
    std::printf("  its picture (%d x %d): %ls\n", window.width, window.height,
                window.picture.empty() ? L"NOT saved" : window.picture.c_str());
    const bool jumped = window.teleport.size() == 5;
    std::printf("  \"Teleport to\" %ls: the game is asked to teleport him to (%d, %d, %d); the window closes\n",
                window.chosen.c_str(), jumped ? window.teleport[0] : 0, jumped ? window.teleport[1] : 0,
                jumped ? window.teleport[2] : 0);
    Check(window.opened && window.closed && !window.picture.empty() && jumped, "the settings window");

    const play::Leaving leaving = play::LeavePlay();
    std::printf("\nRowan leaves the game. Kelvane writes the hero-kill log Logs\\%s:\n",
                play::Narrow(leaving.logName).c_str());
    for (const std::string& row : leaving.logRows) std::printf("      %s\n", row.c_str());
    Check(leaving.logs == 1, "the hero-kill log");

    const play::MainMenu back = play::ShowTheMainMenu();
    std::printf("\nBack in the main menu, a new visit: the showcase puts %s into the scene\n",
                Joined(Records(back.showcase)).c_str());

    const play::SecondSession again = play::EnterPlayAgain();
    std::printf("\nHe enters a game again: the session starts afresh%s, the game speed set to %.2f at once.\n",
                again.setupRan ? "" : " (its setup did NOT run)", again.speedsSet.empty() ? 0.0 : again.speedsSet[0]);
    Lines("box 1, without the kill counter now:", again.boxLines, {"Speed", "Kills", "DPS"});

    const play::SteadyFrames steady = play::PlaySteadily(10000);
    std::printf("\n%d more frames of fighting (%.2f ms each here): the game's heap %s, Kelvane's %s (it took %llu "
                "blocks meanwhile).\n",
                steady.frames, steady.msPerFrame, steady.gameHeapGrowth == 0 ? "did not grow" : "GREW",
                steady.kelvaneHeapGrowth == 0 ? "neither" : "GREW",
                static_cast<unsigned long long>(steady.kelvaneAllocations));
    Check(steady.gameHeapGrowth == 0 && steady.kelvaneHeapGrowth == 0, "the steady frames");
    Check(Standin_HeapForeignFrees() == 0, "the game's heap: a block it never handed out was freed");
    return g_fine ? 0 : 1;
}
