// A whole play session in the game with Kelvane loaded, step by step: what the game does in each step, and what the
// step saw of Kelvane (the journal, the canvas, the files in the game's folder). The play-session scenario checks
// what each step saw; the demo tells it in a player's words. The steps run in the order declared, once each.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace play {

// The settings file the session plays with, written into the game's folder before Kelvane loads when the process
// runs with --play-session or --demo.
void PrepareSettings(int argc, char** argv);

// Counts the blocks Kelvane takes from its own C runtime from now on (its imports of malloc and free rewritten).
void WatchKelvaneHeap(HMODULE kelvane);

struct Startup {
    std::vector<std::string> reported;  // Kelvane's debug output, each line without its "Kelvane: " and end of line
    int hooksAttached = -1;             // from "N hooks attached"
    uint64_t messageBoxes = 0;
};
Startup ReadStartup();

struct MainMenu {
    std::string version;                   // the version widget's text
    std::vector<std::string> showcase;     // what the visit put into the menu's scene ("created <record>|...")
    uint64_t musicLoads = 0;               // the menu's music loaded
};
// The game shows its main menu for a few steps: the first visit, or the one after leaving play.
MainMenu ShowTheMainMenu();

struct SessionStart {
    bool setupRan = false;                  // the first frame's setup ran (once)
    std::vector<std::string> teleportList;  // Kelvane_TeleportList.txt after the first frame, a line each
    std::vector<std::string> characterInfo; // KelvaneLocations_Char.txt after the first frame, a line each
    std::vector<std::string> boxLines;      // info box 1 at the first rebuild, colour escapes kept
};
// The player enters a game with his wolf; the session's first frame.
SessionStart EnterPlay();

struct TrainingDummy {
    std::vector<std::string> boxLines;  // what info box 1 shows after the hits
};
// At home: five seconds of hits on the training dummy.
TrainingDummy HitTheDummy();

struct Fight {
    std::vector<std::string> boxLines;      // box 1 while the hero, the nemesis and the boss still stand
    std::vector<std::string> procs;         // the proc line's texts then
    size_t procIcons = 0;                   // its icons
    std::vector<std::string> box2Lines;     // box 2 (the damage taken) then
    std::vector<std::string> healthTexts;   // what Kelvane wrote over the characters' heads then
    size_t healthBars = 0;                  // its bars then (filled rectangles)
    std::wstring picture;                   // the overlay's picture of that frame, empty when not saved
    std::vector<std::string> globeTexts;    // the life and energy globes' texts as the game last had them built
    size_t globeTextPixels[2] = {};         // white pixels over each globe in the picture: its text drawn
    std::vector<std::string> boxAfterKills; // box 1 once all five lie dead
    uint64_t gameDeaths = 0;                // the game's own dying of each monster, through Kelvane's hook
};
// Out in the field: monsters of each class fight the player and his wolf, and die, two of them to the wolf.
Fight FightMonsters(const wchar_t* picture);

struct Loot {
    std::vector<std::string> notices;       // what the drops announced, as the player reads it
    std::vector<std::string> sounds;        // the sounds played ("<record> volume ...")
    std::string itemsLine;                  // box 1's line of items by classification
    std::vector<std::wstring> labels;       // the ground labels of the three items
    std::vector<std::wstring> helmTooltip;  // the rare helm's tooltip
};
// The monsters drop a legendary blade with the prefix and suffix searched for, a rare helm and a common charm.
Loot PickUpTheLoot();

struct TooltipSeen {
    std::vector<std::wstring> lines;  // what the player sees
    int64_t heapBlocksLeft = 0;        // blocks the tooltip left on the game's heap
    std::wstring expectedInfo;         // the extended information line the item must show
};
// The player looks at a helm's tooltip.
TooltipSeen LookAtAHelm();

struct Death {
    bool heldBack = false;            // the game's death had not run when the frame after it began
    int msHeld = 0;                   // frame time until the game's death ran (16 ms frames)
    bool shotBeforeDeath = false;     // the screenshot was asked for before the game's death ran
    uint64_t gameDeaths = 0;          // the game's death ran this often
    std::vector<std::string> shots;   // the screenshots asked for ("path|format")
    bool shotFile = false;            // Screenshots/_KillShot_SC.jpg is there
    std::vector<std::string> notices; // notices shown, as the player reads them
};
// The player dies.
Death PlayerDies();

struct Hotkeys {
    bool hudHidden = false, hudBack = false;  // Ctrl+F1 twice: the game's HUD hidden, then shown again
    size_t boxLinesHidden = 0;                // Shift+F1: box 1's lines in the frame after
    size_t boxLinesBack = 0;                  // Shift+F1 again
    std::vector<std::string> notices;         // what Shift+F1 said, as the player reads it
    uint64_t refreshes = 0;                   // the game's frame refreshed when its window came back to the front
    std::vector<std::string> keysSent;        // the keys Kelvane sent then ("key 18 up ...")
};
// The player's hotkeys, and the game window sent to the background and back.
Hotkeys PressHotkeys();

struct SettingsWindow {
    bool opened = false;
    float heldOption = 0;                      // the game's option 10 while the window is open
    std::string showKills, gameSpeed;          // Kelvane.ini after the clicks
    double speedSet = 0;                       // what the game's speed was set to; 0: not set
    bool speedOnMainThread = false;
    std::vector<std::wstring> places;          // the teleport list as the window offers it
    std::wstring chosen;                       // the place teleported to
    std::vector<int32_t> teleport;             // the game's teleport call: x, y, z, kind, flag
    bool closed = false;
    uint64_t optionsSaved = 0;
    bool gameCallsOnMainThread = false;        // every game call but the window test, on the game's main thread
    std::wstring picture;                      // the window's picture, empty when not saved
    int width = 0, height = 0;
    size_t colours = 0;                        // different colours in the picture
};
// Ctrl+F5: the settings window; the kill counter unticked, the game speed moved, a teleport.
SettingsWindow UseTheSettingsWindow(const wchar_t* picture);

struct Leaving {
    std::wstring logName;             // the hero-kill log's file name in Logs, empty when none
    std::vector<std::string> logRows; // its rows
    size_t logs = 0;                  // hero-kill logs in Logs
};
// The player leaves play.
Leaving LeavePlay();

struct SecondSession {
    bool setupRan = false;
    std::vector<std::string> boxLines;
    std::vector<double> speedsSet;    // the game's speed set since the session began
    std::vector<std::string> characterInfo;
};
// The player enters a game again.
SecondSession EnterPlayAgain();

struct SteadyFrames {
    int frames = 0;
    int64_t gameHeapGrowth = 0;        // live blocks of the game's heap, after less before
    int64_t kelvaneHeapGrowth = 0;     // live blocks Kelvane took from its C runtime, after less before
    uint64_t kelvaneAllocations = 0;   // blocks Kelvane took meanwhile
    uint64_t kelvaneAllocationsBefore = 0;  // blocks Kelvane took in the session before them
    double msPerFrame = 0;
};
// Play goes on: `frames` frames of 16 ms among living monsters, with hits every second, after a warm-up.
SteadyFrames PlaySteadily(int frames);

// Every step's texts: colour escapes ("{^y}") left out, leading blanks trimmed.
std::string Readable(const std::string& text);
std::string Narrow(const std::wstring& text);

}  // namespace play
