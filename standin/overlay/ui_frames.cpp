#include "overlay/ui_frames.h"

#include <cstdint>
#include <cstring>

#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "overlay/combat.h"
#include "overlay/world.h"
#include "runtime/standin_runtime.h"

// The executable's builder of a globe's text (patterns/exe_patterns.S), found by pattern and hooked by Kelvane: the
// globe, two values, a pointer to a double, a double.
extern "C" void Standin_LifeManaValueTextEntry(void* globe, uint64_t a, const double* b, double c);

namespace {

// The main player's life and energy globes show their numbers: the game has a globe's text built when its numbers
// change, and once every 60 passes besides (a potion's cooldown in it runs down), then draws it over the globe.
// Energy is not played here: it stays full.
void DrawGlobeTexts(void* canvas) {
    constexpr unsigned kRebuildEvery = 60;
    static void* globes[2] = {};
    static int built[2][3] = {};  // the x, value and limit of the last text built
    static unsigned passes = 0;
    void* player = Standin_HostObjects()->player;
    const StandinCharacterState* state = Standin_WorldCharacter(player);
    if (canvas == nullptr || state == nullptr) return;
    const bool refresh = passes++ % kRebuildEvery == 0;
    for (int g = 0; g < 2; ++g) {
        const float x = Standin_GlobeX(g);
        const int limit = static_cast<int>(g == 0 ? state->lifeLimit : state->manaLimit);
        const int value = g == 0 ? static_cast<int>(Standin_Life(player)) : limit;
        const int now[3] = {static_cast<int>(x), value, limit};
        if (globes[g] == nullptr) globes[g] = Standin_NewGlobeText(x, value, limit, 0);
        if (refresh || std::memcmp(now, built[g], sizeof now) != 0) {
            Standin_SetGlobeNumbers(globes[g], x, value, limit);
            const double passed = 1.0;  // what the game's caller passes in the last two is the game's own
            Standin_LifeManaValueTextEntry(globes[g], 0, &passed, 0.0);
            std::memcpy(built[g], now, sizeof now);
        }
        char text[160];
        Standin_GlobeTextNow(globes[g], text, sizeof text);
        Standin_CanvasGlobeText(canvas, text, g);
    }
}

}  // namespace

// The game's UI render pass; its first argument is the UI renderer, its second the canvas.
extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_RenderUI(void* renderer, uint64_t canvas,
                                                                                  uint64_t, uint64_t) {
    Standin_JournalNote(kStandinGameCall, "RenderUI", "");
    Standin_GameUiPass(renderer, reinterpret_cast<void*>(canvas));
    DrawGlobeTexts(reinterpret_cast<void*>(canvas));
    return 0;
}

void Standin_RenderFrameUi() {
    void* canvas = nullptr;
    std::memcpy(&canvas, static_cast<const char*>(Standin_HostObjects()->graphics) + standin::kGraphicsCanvas,
                sizeof canvas);
    Standin_RenderUI(Standin_UiRenderer(), reinterpret_cast<uint64_t>(canvas), 0, 0);
}
