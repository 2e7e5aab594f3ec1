// The game's class-information record: one per game class, static lifetime. The first entry of every game
// object's table of virtual functions returns the object's record; `GetRTTIClassInfo` of a class returns the
// class's own.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class RTTI_ClassInfo {
public:
    const void* reserved;          // 0x00
    const char* name;              // 0x08: the class's name, zero-terminated
    const RTTI_ClassInfo* parent;  // 0x10: the base class's record; null for a root class
};
KV_GAME_FIELD(RTTI_ClassInfo, name, 0x08);
KV_GAME_FIELD(RTTI_ClassInfo, parent, 0x10);

}  // namespace GAME
