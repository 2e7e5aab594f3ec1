// Engine.dll's side of the main menu (mingw): the statistic lines the game shows over the menu.
#include <cstdint>

#include "menu/menu_api.h"
#include "runtime/standin_runtime.h"

extern "C" void Standin_StatisticText(const char* text) {
    Standin_JournalNote(kStandinNote, "statistic", text != nullptr ? text : "(null)");
}
