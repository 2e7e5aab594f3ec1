// The ground-item label builder.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class FrameObject;
class GroundLabel;

class GroundLabelBuilder {
public:
    std::uint8_t pad_000[0x8];
    FrameObject* view;                        // 0x008: its viewport lies at + 0x60
    std::uint8_t pad_010[0x100 - 0x10];
    mem::vector<GroundLabel> labels;          // 0x100
    std::uint8_t pad_118[0x140 - 0x118];
    mem::vector<Entity*> entities;            // 0x140
};
KV_GAME_FIELD(GroundLabelBuilder, view, 0x8);
KV_GAME_FIELD(GroundLabelBuilder, labels, 0x100);
KV_GAME_FIELD(GroundLabelBuilder, entities, 0x140);

}  // namespace GAME
