// The game's UI render pass, replaced: after the game's own pass it draws the overlay on the game's canvas, the
// health bars, the two alerts, both info boxes and the proc lines, from what the frame path prepared.
//
// Settings read: DisableFloatingText, NewIllusionAlert, InfoBoxPosX, InfoBoxPosY, InfoBoxFontSize,
// InfoBoxAlignRight, InfoBoxBackGround.A, InfoBox2PosX, InfoBox2PosY, InfoBox2FontSize, InfoBox2AlignRight,
// InfoBox2BackGround.A, AccentuateIncomingDamageType. Flags read: NewIllusionAlertItemId, NullificationAlertActive.
#pragma once

#include <cstdint>

#include "hostapi/game_types.h"
#include "startup/relaxed_atomic.h"

void Hook_RenderUI(void* self, GAME::GraphicsCanvas* canvas) noexcept;

// The width in pixels of the widest line of each box in the last frame that drew the boxes; 0 while a box is not
// aligned right. The settings window reads them as the smallest X position of a right-aligned box.
extern RelaxedAtomic<std::uint32_t> InfoBoxWidestLine;
extern RelaxedAtomic<std::uint32_t> InfoBox2WidestLine;

// The record paths of the styles the overlay draws with.
inline constexpr const char* kTitleStylePath = "records/ui/styles/text/style_questwidget_title.dbr";
inline constexpr const char* kCriticalStylePath = "records/ui/styles/text/style_floatingtext_combatplayercritical.dbr";
