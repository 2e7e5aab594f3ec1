// Reading the canvas's journal notes: "kind|x,y,width,height|r,g,b,a|size|flag|xAlign|text".
#include "runtime/standin_runtime.h"

inline std::vector<CanvasCall> Standin_CanvasCalls(uint64_t from, const char* kind) {
    std::vector<CanvasCall> calls;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i) {
        if (e.kind != kStandinNote || std::strcmp(e.name, "canvas") != 0) continue;
        CanvasCall c;
        char callKind[16] = {};
        int consumed = 0;
        if (std::sscanf(e.text, "%15[^|]|%f,%f,%f,%f|%f,%f,%f,%f|%d|%d|%d|%n", callKind, &c.x, &c.y, &c.width,
                        &c.height, &c.colour[0], &c.colour[1], &c.colour[2], &c.colour[3], &c.size, &c.flag,
                        &c.xAlign, &consumed) < 12)
            continue;
        c.kind = callKind;
        c.text = e.text + consumed;
        if (kind == nullptr || c.kind == kind) calls.push_back(c);
    }
    return calls;
}
