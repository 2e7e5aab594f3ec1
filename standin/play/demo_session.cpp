// The demo's play session: the same steps as the play-session scenario, told in a player's words, each thing once,
// and last one line saying whether the session went as it should.
#include "play/demo_session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "play/play_session.h"
#include "runtime/standin_runtime.h"

namespace {

// Names of the failed steps in the order they failed, filled by Check and by the heap test at the
// end; whether it is empty alone decides the last line printed and the exit code.
std::vector<std::string> g_wrong;  // the steps that did not go as they should

// Prints its marker under what the step has already printed, so each call comes after that step's
// text; a step that went right adds nothing.
void Check(bool ok, const char* step) {
    if (ok) return;
    std::printf("  (this did not go as it should)\n");
    g_wrong.push_back(step);
}

// The lines as the player reads them, those with any of `words` only (all lines without words).
void Lines(const char* title, const std::vector<std::string>& lines, std::initializer_list<const char*> words = {}) {
    std::printf("  %s\n", title);
    for (const std::string& line : lines) {
        // Readable drops each four-character "{^x}" code and the leading spaces, so the word match
        // and the empty check see the text as shown, e.g. "  {^y}Avg DPS" is tested as "Avg DPS".
        const std::string text = play::Readable(line);
        bool wanted = words.size() == 0;
        for (const char* word : words) wanted = wanted || text.find(word) != std::string::npos;
        if (wanted && !text.empty()) std::printf("      %s\n", text.c_str());
    }
}

// Puts `between` before every item but the first and `last` before the final one: {"a", "b", "c"}
// gives "a, b and c", {"a"} gives "a", no items give an empty string; passing ", " as `last` gives
// a plain comma list.
std::string Joined(const std::vector<std::string>& items, const char* between = ", ", const char* last = " and ") {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "" : i + 1 == items.size() ? last : between) + items[i];
    return out;
}

// 10000 as "10,000".
std::string Grouped(unsigned long long n) {
    std::string digits = std::to_string(n);
    // Inserts a comma every three digits from the right and stops before position 0, so there is
    // no leading comma: 10000 has five digits, at = 2 gives "10,000", then at = -1 ends.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

// What the game's database names the records a menu visit may put into its scene, and the sounds a drop plays.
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
    {"spak_LegendaryDrop.dbr", "Kelvane's legendary sound"},
    {"spak_DoubleRareDrop.dbr", "Kelvane's double-rare sound"},
    {"spak_playerlevelup.dbr", "the game's level-up sound"},
};

// "created records/creatures/ambient/Cat.dbr|..." or "records/sounds/...dbr volume 3" as "a cat" (a record without
// a name as its file name).
std::vector<std::string> Records(const std::vector<std::string>& notes) {
    std::vector<std::string> names;
    for (const std::string& note : notes) {
        // Cuts each note just after its first ".dbr", dropping what follows such as "|..." or "
        // volume 3"; a note without ".dbr" is used whole.
        const size_t end = note.find(".dbr");
        const std::string record = end == std::string::npos ? note : note.substr(0, end + 4);
        const size_t slash = record.rfind('/');
        // Only the part after the last slash is looked up: "created
        // records/creatures/ambient/Cat.dbr|x" gives "Cat.dbr" and so "a cat", while a file not in
        // kRecordNames keeps its file name.
        const std::string file = record.substr(slash == std::string::npos ? 0 : slash + 1);
        std::string name = file;
        for (const auto& [known, said] : kRecordNames)
            if (file == known) name = said;
        names.push_back(name);
    }
    return names;
}

// "key 18 up scan 56 size 40", ... as "Alt and Ctrl": the keys, each once.
std::string KeyNames(const std::vector<std::string>& sent) {
    std::vector<std::string> names;
    for (const std::string& note : sent) {
        unsigned key = 0;
        if (std::sscanf(note.c_str(), "key %u", &key) != 1) continue;
        // VK_MENU, VK_CONTROL and VK_SHIFT are the Windows codes of Alt, Ctrl and Shift; any other
        // key is called "a key".
        const std::string name = key == VK_MENU ? "Alt" : key == VK_CONTROL ? "Ctrl" : key == VK_SHIFT ? "Shift" : "a key";
        // Only a repeat of the name just before is dropped: Alt down then Alt up give one "Alt",
        // but Alt, Ctrl, Alt give all three.
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names.empty() ? "no key" : Joined(names);
}

// What Kelvane said on the debug output as it started, in a player's words. The line of each search, with the
// addresses it found, is for a maintainer: the demo keeps it in its start-up log.
bool TellStartup(const play::Startup& startup) {
    std::printf("\nKelvane starts inside the game and says on the debug output what it found:\n");
    // Stays false unless a "functions bound" line reports every function bound; a later such line
    // replaces an earlier one's verdict.
    bool allBound = false;
    for (const std::string& said : startup.reported) {
        const char* line = said.c_str();
        // A pattern fits when the whole of it was read (`at` set); sscanf counts the numbers it read before a
        // mismatch too.
        int bound = 0, total = 0, found = 0, patched = 0, count = 0, at = 0;
        const auto fits = [&](const char* pattern, auto*... numbers) {
            at = 0;
            std::sscanf(line, pattern, numbers..., &at);
            return at != 0;
        };
        // Nothing may follow the pattern: "12 of 12 game functions bound" sets allBound, while "11
        // of 12 ..." prints that 1 of the 12 is missing, with the names on the "not bound: " lines
        // after it.
        if (fits("%d of %d game functions bound%n", &bound, &total) && line[at] == '\0') {
            allBound = bound == total;
            if (allBound)
                std::printf("  it knows this game: the %d game functions it calls are all there\n", total);
            else
                std::printf("  %d of the %d game functions it calls are not in this game:\n", total - bound, total);
        } else if (fits("%d of them by the game's own declaration%n", &count)) {
            std::printf("  %d of them under a declaration of the game's own, which differs from Kelvane's but fits\n",
                        count);
        } else if (said.starts_with("not bound: ")) {
            // Skips the 11 characters of "not bound: " and prints only the first space-delimited
            // word after them, one a line.
            std::printf("      %.*s\n", static_cast<int>(std::strcspn(line + 11, " ")), line + 11);
        } else if (fits("%d searches: %d found, %d patched%n", &count, &found, &patched)) {
            // ", 1 not run because PatchRangedRetaliation is off; 10.61 ms (...)"
            const std::string rest = line + at;
            // The text before "; " is the reason, with a leading ", " removed, and the number
            // after it the time: for the line above, why is "1 not run because
            // PatchRangedRetaliation is off" and ms 10.61, printed as 10.6; with no "; " the whole
            // rest is the reason and the time is 0.
            const size_t semicolon = rest.find("; ");
            const std::string why = rest.substr(0, semicolon).substr(rest.starts_with(", ") ? 2 : 0);
            const double ms = semicolon == std::string::npos ? 0 : std::atof(rest.c_str() + semicolon + 2);
            std::printf("  its %d searches for the game's code found %d%s%s%s in %.1f ms; it changed the game's code "
                        "in %d place%s\n",
                        count, found, why.empty() ? "" : " (", why.c_str(), why.empty() ? "" : ")", ms, patched,
                        patched == 1 ? "" : "s");
        } else if (fits("%d hooks attached%n", &count) && line[at] == '\0') {
            std::printf("  %d of the game's functions now run through Kelvane's own\n", count);
        } else if (!said.starts_with("search ") && !said.starts_with("bound by the game's declaration") &&
                   !said.starts_with("  ")) {
            std::printf("  it says: %s\n", line);  // each search, and the details of a name, are in the log
        }
    }
    StandinEntry e{};
    // Walks the journal from entry 0, so every message box raised so far is shown, not only those
    // of start-up.
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinMessageBox) std::printf("  a message box, \"%s\": %s\n", e.name, e.text);
    if (startup.reported.empty()) std::printf("  nothing: it did not start\n");
    // Start-up counts as right only with every function bound, at least one hook attached and no
    // message box.
    return allBound && startup.hooksAttached > 0 && startup.messageBoxes == 0;
}

}  // namespace

// The steps share one world and one journal and each builds on the one before: the menu before
// play, the loot after the fight, leaving before the second visit and game; each prints what it
// saw, then checks it.
int Standin_DemoSession(HMODULE kelvane, const wchar_t* overlayPicture, const wchar_t* settingsPicture) {
    // Comes first so the module's allocations during the whole session pass through the counting
    // wrappers the steady-frames check reads.
    play::WatchKelvaneHeap(kelvane);
    Check(TellStartup(play::ReadStartup()), "start-up");
    Check(Standin_DemoContent(), "Kelvane's content");

    const play::MainMenu menu = play::ShowTheMainMenu();
    // The version text has the game's version on its first line and the module's on the next; with
    // no newline, find gives npos, the game's part is the whole text and npos + 1 wraps to 0, so
    // the module's part prints the whole text too.
    const std::string version = menu.version.substr(0, menu.version.find('\n'));
    std::printf("\nThe main menu shows Kelvane's version, \"%s\", under the game's (%s); the visit's showcase puts %s "
                "into the menu's scene, to its music.\n",
                play::Readable(menu.version.substr(menu.version.find('\n') + 1)).c_str(), version.c_str(),
                Joined(Records(menu.showcase)).c_str());
    // Passes only if the showcase created or placed something and the menu's music loaded exactly
    // once.
    Check(!menu.showcase.empty() && menu.musicLoads == 1, "the main menu");

    const play::SessionStart start = play::EnterPlay();
    std::printf("\nRowan enters a game at home with his wolf. On the first frame Kelvane sets the session up:\n");
    std::vector<std::string> places;
    // Each teleport-list line is cut at its first comma, keeping the text before it; a line with
    // no comma is kept whole.
    for (const std::string& line : start.teleportList) places.push_back(line.substr(0, line.find(',')));
    // The character-info lines get ", " as `last` too, so they read as a plain comma list.
    std::printf("  it writes the teleport list Kelvane_TeleportList.txt with its built-in places (%s), and notes his "
                "name, difficulty and game mode (%s) in KelvaneLocations_Char.txt\n",
                Joined(places).c_str(), Joined(start.characterInfo, ", ", ", ").c_str());
    Lines("info box 1 shows:", start.boxLines);
    // Set-up counts as run only when RunFirstFrame saw exactly one new session start and both
    // files gave at least one line.
    Check(start.setupRan && !start.teleportList.empty() && !start.characterInfo.empty(), "the session's set-up");

    const play::TrainingDummy dummy = play::HitTheDummy();
    Lines("He hits the training dummy for five seconds; box 1 adds the average damage a second:", dummy.boxLines,
          {"Avg"});

    const play::Fight fight = play::FightMonsters(overlayPicture);
    std::printf("\nIn Stonebridge a monster of each class attacks; the wolf takes the ghoul and the draugr.\n");
    Lines("box 1 in the thick of it (he raised his Storm Totem):", fight.boxLines);
    Lines("the procs of his skills, beside their icons:", fight.procs);
    Lines("box 2, the damage taken:", fight.box2Lines);
    Lines("over the heads of the characters, monsters in round brackets, Rowan and his wolf in square ones:",
          fight.healthTexts);
    // healthBars already counts bars, not rectangles; an unsaved picture prints "NOT saved" and
    // fails the check below.
    std::printf("  with %zu health bars under them; the picture of that frame: %ls\n", fight.healthBars,
                fight.picture.empty() ? L"NOT saved" : fight.picture.c_str());
    Lines("once all five lie dead, box 1 counts:", fight.boxAfterKills, {"Kills", "N:"});
    // Five monster-death calls of the game since the session began, one for each monster killed.
    Check(!fight.picture.empty() && fight.gameDeaths == 5, "the fight");

    const play::Loot loot = play::PickUpTheLoot();
    std::printf("\nThe monsters drop a legendary blade, a rare helm and a charm:\n");
    std::printf("  the blade has the prefix and the suffix he looks for: \"%s\"\n", Joined(loot.notices).c_str());
    std::printf("  the drops play %s\n", loot.sounds.empty() ? "no sound" : Joined(Records(loot.sounds)).c_str());
    // The single items line goes through Lines to lose its codes; when no "M:" line was found it
    // is empty and prints nothing.
    Lines("box 1 counts them by quality:", {loot.itemsLine});
    std::printf("  their labels on the ground:");
    for (const std::wstring& label : loot.labels) std::printf(" \"%s\"", play::Narrow(label).c_str());
    std::printf("\n  the helm's tooltip names it \"%s\": a rare base with a rare prefix and a rare suffix\n",
                loot.helmTooltip.empty() ? "" : play::Narrow(loot.helmTooltip[0]).c_str());
    // Three labels, one for each dropped item, and exactly two drop sounds.
    Check(!loot.notices.empty() && loot.sounds.size() == 2 && loot.labels.size() == 3, "the loot");

    const play::TooltipSeen tooltip = play::LookAtAHelm();
    std::printf("\nHe looks at another helm, from his stash; with ExtendedItemInfo its tooltip reads:\n");
    for (const std::wstring& line : tooltip.lines) {
        std::string text = play::Narrow(line);
        // Newlines inside one tooltip line become " | " so it prints on one line; the search
        // resumes at `at`, now on the inserted text, and finds the next newline.
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, " | ");
        std::printf("      %s\n", text.c_str());
    }
    std::printf("  (Kelvane's line: the item's id and seed in hexadecimal, its record and its sell value)\n");
    // Needs no game-heap block left live by the tooltip and its second line equal to the info
    // LookAtAHelm built from the item's id, seed, record and sell value.
    Check(tooltip.heapBlocksLeft == 0 && tooltip.lines.size() > 1 && tooltip.lines[1] == tooltip.expectedInfo,
          "the tooltip");

    const play::Death death = play::PlayerDies();
    std::printf("\nRowan dies: \"%s\". Kelvane holds his death back until the game has saved the moment in %s; "
                "%d ms later the death goes on.\n",
                death.notices.empty() ? "(no notice)" : Joined(death.notices).c_str(),
                death.shotFile ? "Screenshots\\_KillShot_SC.jpg" : "(NO picture)", death.msHeld);
    // All four must hold: the game's death call delayed, the screenshot note before it, the
    // picture on disk and exactly one death call.
    Check(death.heldBack && death.shotBeforeDeath && death.shotFile && death.gameDeaths == 1, "the death");

    const play::Hotkeys keys = play::PressHotkeys();
    std::vector<std::string> notices;
    for (const std::string& notice : keys.notices) notices.push_back("\"" + notice + "\"");
    std::printf("\nCtrl+F1 hides the game's HUD, and again brings it back. Shift+F1 hides Kelvane's info boxes, and "
                "again shows them: %s.\n",
                notices.empty() ? "no notice" : Joined(notices, ", ", ", then ").c_str());
    std::printf("When the game's window goes to the background and comes back to the front, Kelvane refreshes the "
                "game's frame and lets go of %s, which the game would take as still held.\n",
                KeyNames(keys.keysSent).c_str());
    // The first Shift+F1 frame must draw no box-1 lines and the second some; the trip to the
    // background and back must refresh the frame exactly once.
    Check(keys.hudHidden && keys.hudBack && keys.boxLinesHidden == 0 && keys.boxLinesBack > 0 && keys.refreshes == 1,
          "the hotkeys");

    const play::SettingsWindow window = play::UseTheSettingsWindow(settingsPicture);
    std::printf("\nCtrl+F5 opens the settings window%s; its picture: %ls\n", window.opened ? "" : " (it did NOT open)",
                window.picture.empty() ? L"NOT saved" : window.picture.c_str());
    std::printf("  \"Kill Counter\" unticked: Kelvane.ini holds ShowKills=%s\n", window.showKills.c_str());
    std::printf("  the game speed moved to %.2f: the game runs at it from its next frame; Kelvane.ini holds "
                "GameSpeed=%s\n",
                window.speedSet, window.gameSpeed.c_str());
    // One teleport call gives exactly five arguments; none, or two calls' ten, print the
    // coordinates as zeros and fail the step.
    const bool jumped = window.teleport.size() == 5;
    std::printf("  \"Teleport to\" %ls: the game teleports him to (%d, %d, %d), and the window closes\n",
                window.chosen.c_str(), jumped ? window.teleport[0] : 0, jumped ? window.teleport[1] : 0,
                jumped ? window.teleport[2] : 0);
    Check(window.opened && window.closed && !window.picture.empty() && jumped, "the settings window");

    const play::Leaving leaving = play::LeavePlay();
    std::printf("\nRowan leaves the game. Kelvane writes the hero-kill log Logs\\%s:\n",
                play::Narrow(leaving.logName).c_str());
    for (const std::string& row : leaving.logRows) std::printf("      %s\n", row.c_str());
    Check(leaving.logs == 1, "the hero-kill log");

    const play::MainMenu back = play::ShowTheMainMenu();
    std::printf("\nBack in the main menu, a new visit: the showcase puts %s into the scene.\n",
                Joined(Records(back.showcase)).c_str());

    const play::SecondSession again = play::EnterPlayAgain();
    std::printf("\nHe enters a game again: the session starts afresh, at the game speed of %.2f from its first "
                "frame.\n",
                again.speedsSet.empty() ? 0.0 : again.speedsSet[0]);
    Lines("box 1 now begins with the speed, and its kill counter is gone:", again.boxLines);
    Check(again.setupRan && !again.speedsSet.empty(), "the second game");

    const play::SteadyFrames steady = play::PlaySteadily(10000);
    std::printf("\nThen %s frames of fighting (%.2f ms a frame here, the stand-in's own work included): %s.\n",
                Grouped(static_cast<unsigned long long>(steady.frames)).c_str(), steady.msPerFrame,
                steady.kelvaneHeapGrowth == 0 && steady.gameHeapGrowth == 0
                    ? "Kelvane takes no more memory, nor does the game"
                    : "memory GREW");
    // Memory counts as steady only when the live blocks of both the game's heap and the module's
    // are as many after the frames as before.
    Check(steady.gameHeapGrowth == 0 && steady.kelvaneHeapGrowth == 0, "the steady frames");
    // A free of a block the game's heap never handed out is recorded directly as a wrong step,
    // without Check's marker.
    if (Standin_HeapForeignFrees() != 0) {
        std::printf("\nThe game's heap was asked to free a block it never handed out.\n");
        g_wrong.push_back("the game's memory");
    }

    if (g_wrong.empty())
        std::printf("\nThe session went as it should.\n");
    else
        std::printf("\nThe session did not go as it should: %s.\n", Joined(g_wrong).c_str());
    return g_wrong.empty() ? 0 : 1;
}
