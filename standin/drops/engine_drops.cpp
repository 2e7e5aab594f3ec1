// Engine.dll's side of the drops group (mingw): the sound manager, whose sounds journal what they play, and the
// entities in the camera's view.
#define STANDIN_ENGINE_BUILD
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drops/drops.h"
#include "drops/drops_api.h"
#include "runtime/standin_runtime.h"

namespace {

// A sound of the game: the object the game hands out (its fields at the game's offsets) and what the manager
// knows of it. File-scope storage only: nothing of it comes from the game's heap.
struct Sound {
    char record[160];
    void* pak;
    float volume;
    bool missing;
};
constexpr size_t kMaxSounds = 32;
constexpr size_t kPakSize = 0x1000;
Sound g_sounds[kMaxSounds];
size_t g_soundCount;

constexpr size_t kMaxInView = 64;
void* g_inView[kMaxInView];
size_t g_inViewCount;

Sound* Find(const char* record) {
    for (size_t i = 0; i < g_soundCount; ++i)
        if (std::strcmp(g_sounds[i].record, record) == 0) return &g_sounds[i];
    return nullptr;
}

Sound* FindOrAdd(const char* record) {
    if (Sound* found = Find(record)) return found;
    if (g_soundCount == kMaxSounds || std::strlen(record) >= sizeof g_sounds[0].record) return nullptr;
    Sound& s = g_sounds[g_soundCount++];
    std::snprintf(s.record, sizeof s.record, "%s", record);
    s.pak = VirtualAlloc(nullptr, kPakSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    s.volume = 1.0f;
    s.missing = false;
    return &s;
}

Sound* OfPak(const void* pak) {
    for (size_t i = 0; i < g_soundCount; ++i)
        if (g_sounds[i].pak == pak) return &g_sounds[i];
    return nullptr;
}

int32_t Field(const void* pak, size_t index) {
    int32_t value;
    std::memcpy(&value, static_cast<const char*>(pak) + standin::drops::kSoundSampleRate + 4 * index, sizeof value);
    return value;
}

}  // namespace

STANDIN_ENGINE_DROPS_API void* Standin_SoundPakOf(const char* record) {
    if (record == nullptr || *record == 0) return nullptr;
    Sound* s = FindOrAdd(record);
    return s != nullptr && !s->missing ? s->pak : nullptr;
}

STANDIN_ENGINE_DROPS_API void Standin_SetSoundMissing(const char* record, bool missing) {
    if (Sound* s = FindOrAdd(record)) s->missing = missing;
}

extern "C" void Standin_SoundVolume(void* sound, float volume) {
    if (Sound* s = OfPak(sound)) s->volume = volume;
}

// "<record> volume <v> fields <rate>,<negative rate>,<channels> play <a>,<b>"
extern "C" void Standin_SoundPlayed(void* sound, bool a, bool b) {
    const Sound* s = OfPak(sound);
    char line[256];
    std::snprintf(line, sizeof line, "%s volume %.2f fields %d,%d,%d play %d,%d", s ? s->record : "(unknown sound)",
                  s ? static_cast<double>(s->volume) : 0.0, Field(sound, 0), Field(sound, 1), Field(sound, 2),
                  a ? 1 : 0, b ? 1 : 0);
    Standin_JournalNote(kStandinNote, "sound", line);
}

STANDIN_ENGINE_DROPS_API void Standin_SetEntitiesInView(void* const* entities, size_t count) {
    g_inViewCount = count < kMaxInView ? count : kMaxInView;
    for (size_t i = 0; i < g_inViewCount; ++i) g_inView[i] = entities[i];
}

// The game's vector grows to half again its capacity, or to what is needed, on the game's heap.
extern "C" void Standin_EntitiesInView(void* entities) {
    void** v = static_cast<void**>(entities);  // first, last, end of storage
    for (size_t i = 0; i < g_inViewCount; ++i) {
        void** first = static_cast<void**>(v[0]);
        void** last = static_cast<void**>(v[1]);
        void** end = static_cast<void**>(v[2]);
        if (last == end) {
            const size_t count = static_cast<size_t>(last - first);
            const size_t capacity = static_cast<size_t>(end - first);
            size_t grown = capacity + capacity / 2;
            if (grown < count + 1) grown = count + 1;
            auto* fresh = static_cast<void**>(std::malloc(grown * sizeof(void*)));
            if (count != 0) std::memcpy(fresh, first, count * sizeof(void*));
            std::free(first);
            first = fresh;
            last = fresh + count;
            v[0] = first;
            v[2] = fresh + grown;
        }
        *last++ = g_inView[i];
        v[1] = last;
    }
}
