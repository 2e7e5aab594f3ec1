#include "gameplay/teleport_list.h"

#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"

std::list<TeleportLocation> TeleportList;

bool IsPersonalTeleportAllowed() { return host::GameEngine::MainPlayerCanUsePersonalTeleport(GetGameEngine()); }
