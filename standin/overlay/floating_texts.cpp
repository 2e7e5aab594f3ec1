// The game's floating texts as its UI renderer keeps them until its render pass shows them: records of its own
// classes (compiled for the MSVC target, as the game is), their strings and the vector's storage on the game's
// heap. The pass shows each, destroys it as the game does, and leaves the vector empty.
#include "../msvc_prelude.h"

inline void* operator new(size_t, void* at) noexcept { return at; }

namespace {

struct WorldVec3 {
    void* region;
    float xyz[3];
    unsigned int pad;
};

struct FloatingTextEvent {
    unsigned int unused;
    unsigned int flags;
    WorldVec3 position;
    std::string style;
    std::basic_string<unsigned short> text;
    int kind;
    float scale;
};
static_assert(__builtin_offsetof(FloatingTextEvent, style) == 0x20 &&
                  __builtin_offsetof(FloatingTextEvent, text) == 0x40 &&
                  __builtin_offsetof(FloatingTextEvent, kind) == 0x60 && sizeof(FloatingTextEvent) == 0x68,
              "floating text record");

struct UiRenderer {
    void* vtable;
    mem::vector<FloatingTextEvent> floatingTexts;  // + 0x08 begin, + 0x10 end, + 0x18 end of storage
};
static_assert(__builtin_offsetof(UiRenderer, floatingTexts) == 0x08, "the renderer's floating texts");

UiRenderer g_renderer;

const char kStyle[] = "records/ui/styles/text/style_floatingtext_combatenemyblock.dbr";

size_t Length(const char* s) {
    size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

}  // namespace

extern "C" void Standin_CanvasFloatingText(void* canvas, const unsigned short* text, unsigned long long index);

extern "C" void* Standin_FloatingTextRenderer() { return &g_renderer; }

extern "C" void Standin_FloatingTextsQueue(void* renderer, const unsigned short* text, unsigned long long length) {
    mem::vector<FloatingTextEvent>& v = static_cast<UiRenderer*>(renderer)->floatingTexts;
    const size_t count = static_cast<size_t>(v.last - v.first);
    if (v.last == v.end) {
        const size_t capacity = count == 0 ? 4 : count * 2;
        auto* storage = static_cast<FloatingTextEvent*>(si::game_allocate(capacity * sizeof(FloatingTextEvent)));
        // The game's strings hold no pointer into themselves: a record moves by its bytes.
        if (count != 0) memcpy(storage, v.first, count * sizeof(FloatingTextEvent));
        si::game_deallocate(v.first, static_cast<size_t>(v.end - v.first) * sizeof(FloatingTextEvent));
        v.first = storage;
        v.last = storage + count;
        v.end = storage + capacity;
    }
    FloatingTextEvent* e = new (v.last) FloatingTextEvent{};
    e->style.assign(kStyle, Length(kStyle));
    e->text.assign(text, length);
    e->kind = 28;
    e->scale = 1.5f;
    ++v.last;
}

extern "C" unsigned long long Standin_FloatingTextsPass(void* renderer, void* canvas) {
    mem::vector<FloatingTextEvent>& v = static_cast<UiRenderer*>(renderer)->floatingTexts;
    const unsigned long long count = static_cast<unsigned long long>(v.last - v.first);
    for (FloatingTextEvent* e = v.first; e != v.last; ++e) {
        if (canvas != nullptr)
            Standin_CanvasFloatingText(canvas, e->text.data(), static_cast<unsigned long long>(e - v.first));
        e->~FloatingTextEvent();
    }
    v.last = v.first;
    return count;
}
