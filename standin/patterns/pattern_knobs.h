// The game's side of start-up's pattern searches in Ashvale.exe: what the game sets up before the
// outside loader brings Kelvane in, and the knobs that scenarios turn on the command line:
//   --break-pattern=N   search N's pattern is changed in one fixed byte, so it is found nowhere
//   --ui-float=X        the float that the small-screen patch reads (at m-24 of search 7)
//   --unreadable-page=P a page of the executable's code between the carriers made no-access (P=noaccess)
//                       or a guard page (P=guard)
//   --screen=WxH        the game's screen-size option (1280x720 unless set)
//   --ini=S.K=V         [S] K=V written into ./Kelvane.ini (repeatable)
//   --window-title=T    the game window retitled, so the game's window is not found
//   --spawn-game        another process of x64/Ashvale.exe started first, which lingers while this runs
//   --linger=MS         this process only keeps its window for MS milliseconds (or until the process
//                       --parent=PID ends) and exits, without loading Kelvane
#pragma once
#include <cstdint>

// Call before Kelvane is loaded.
void Standin_PreparePatterns(int argc, char** argv, void* mainAppObject);

// The first byte of search n's pattern in whichever module carries it, or null.
uint8_t* Standin_PatternSite(int n);

// The executable's table of UI floats (search 7): [0] lies at m-28, [1] at m-24.
float* Standin_SmallScreenFloats();

// The three slots below the text of search 30 (m-144, m-136, m-128), as this build lays them out.
void* const* Standin_FrameTable();

// The page that --unreadable-page protects, and the protection it was given (0 when none).
const void* Standin_UnreadablePage();
uint32_t Standin_UnreadablePageProtection();

// The size of an executable of the build whose frame table lies 8 bytes lower.
inline constexpr uint64_t kStandinVariantExeSize = 4049408;
