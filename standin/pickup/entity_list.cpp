// The game's list of entities as the game's own code fills it: compiled for the MSVC target, its storage from the
// game's C runtime, grown as the game library grows it.
#include "msvc_prelude.h"
#include "pickup/pickup_api.h"

namespace {
typedef mem::vector<void*> Entities;
}  // namespace

extern "C" void Standin_PushEntity(void* vector, void* entity) {
    Entities& v = *static_cast<Entities*>(vector);
    if (v.last == v.end) {
        const size_t count = size_t(v.last - v.first);
        const size_t capacity = size_t(v.end - v.first);
        size_t grown = capacity + capacity / 2;
        if (grown < count + 1) grown = count + 1;
        void** fresh = static_cast<void**>(si::game_allocate(grown * sizeof(void*)));
        if (count) memcpy(fresh, v.first, count * sizeof(void*));
        si::game_deallocate(v.first, capacity * sizeof(void*));
        v.first = fresh;
        v.last = fresh + count;
        v.end = fresh + grown;
    }
    *v.last++ = entity;
}
