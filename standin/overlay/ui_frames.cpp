#include "overlay/ui_frames.h"

#include <cstdint>

#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "runtime/standin_runtime.h"

// The game's UI render pass; its first argument is the UI renderer, its second the canvas.
extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_RenderUI(void* renderer, uint64_t canvas,
                                                                                  uint64_t, uint64_t) {
    Standin_JournalNote(kStandinGameCall, "RenderUI", "");
    Standin_GameUiPass(renderer, reinterpret_cast<void*>(canvas));
    return 0;
}

void Standin_RenderFrameUi() {
    void* canvas = nullptr;
    std::memcpy(&canvas, static_cast<const char*>(Standin_HostObjects()->graphics) + standin::kGraphicsCanvas,
                sizeof canvas);
    Standin_RenderUI(Standin_UiRenderer(), reinterpret_cast<uint64_t>(canvas), 0, 0);
}
