#include "gameplay/item_markers.h"

// No marker is defined yet: the name line stays as the game and the tooltip colours left it.
void PrependItemMarkers(const GAME::Item*, mem::vector<GAME::GameTextLine>&) noexcept {}

// The ground labels keep no markers yet.
void EmptyItemLabelMarkerCache() noexcept {}
