// What the exported stubs of the kills group call (plain C types only: both compilers see this header).
#pragma once
extern "C" {
// Engine.dll (engine_kills.cpp)
// Saves the "screenshot": a small JPEG file at `path` when its folder stands. Journalled as a note "screenshot".
bool Standin_SaveScreenShot(const char* path, int format);
// The game's player name (GameInfo::GetPlayerName); at most cap - 1 units, terminated. Returns the length.
unsigned long long Standin_GameInfoPlayerName(unsigned short* out, unsigned long long cap);
// Game.dll (game_kills.cpp)
// Who dealt the character's last hit, as its combat manager noted it; 0 without one.
unsigned int Standin_CharacterAttackerId(const void* character);
// The deaths counted in these play statistics (PlayStats::GetNumberOfDeaths).
unsigned int Standin_NumberOfDeaths(const void* playStats);
// The game leaves play: the main player is gone.
void Standin_ExitPlay(void);
}
