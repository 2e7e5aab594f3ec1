// Every game object: its table of virtual functions (slot 0 gives its class record) and its record name.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class Object {
public:
    VTable vtable;                            // 0x000: slot 0: const RTTI_ClassInfo& (object)
    GameString recordName;                    // 0x008: the database record path
};
KV_GAME_FIELD(Object, vtable, 0x0);
KV_GAME_FIELD(Object, recordName, 0x8);

}  // namespace GAME
