// The dealt, pet and incoming damage lists of the info boxes, printed from the damage statistics. The best values
// are raised as their lines are printed, so these run on the game's main thread at each info-box rebuild, and
// only while their list is shown.
//
// Settings read: CollapseDealtDpsList, CollapsePetsDpsList, CollapseIncomingDpsList and the wide copies of
// ShowDetailedDPS_fontColor, ShowDetailedDPSTotal_fontColor, ShowDetailedDPSHighest_fontColor, their three Pets and
// three IncomingDamage counterparts.
#pragma once

#include "overlay/info_box_lines.h"

// With ShowDetailedDPS: the headline, a row per type the player has hit (unless collapsed), the damage-to-health row.
void AppendDealtDamageLines(const InfoLineWriter& out);
// With ShowDetailedDPSPets while the main player's pet pen holds a pet: the same for his pets.
void AppendPetDamageLines(const InfoLineWriter& out);
// With ShowDetailedIncomingDamage: the headline and a row per type that has hit the player (unless collapsed).
void AppendIncomingDamageLines(const InfoLineWriter& out);
