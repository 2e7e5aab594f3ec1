// The game's load table and strings for the loot group (clang, MSVC target): a load table answers through its
// table of virtual functions, and strings are the game library's, on the game's heap.
#include "loot/loot_api.h"
#include "msvc_prelude.h"

// The library's placement form, which this code is built without.
inline void* operator new(size_t, void* where) noexcept { return where; }

namespace GAME {

// Of its getters, the game's loot code calls two: the integer getter in slot 7 (byte offset 0x38) and the string
// getter in slot 23 (0xb8). The other slots are getters no caller of ours may reach.
class LoadTable {
public:
#define SI_UNUSED_SLOT(n) \
    virtual void Slot##n() const { Standin_LootUnexpectedSlot(n); }
    SI_UNUSED_SLOT(0) SI_UNUSED_SLOT(1) SI_UNUSED_SLOT(2) SI_UNUSED_SLOT(3) SI_UNUSED_SLOT(4) SI_UNUSED_SLOT(5)
    SI_UNUSED_SLOT(6)
    virtual int GetInt(const char* key, int fallback) const { return Standin_LootTableInt(this, key, fallback); }
    SI_UNUSED_SLOT(8) SI_UNUSED_SLOT(9) SI_UNUSED_SLOT(10) SI_UNUSED_SLOT(11) SI_UNUSED_SLOT(12) SI_UNUSED_SLOT(13)
    SI_UNUSED_SLOT(14) SI_UNUSED_SLOT(15) SI_UNUSED_SLOT(16) SI_UNUSED_SLOT(17) SI_UNUSED_SLOT(18) SI_UNUSED_SLOT(19)
    SI_UNUSED_SLOT(20) SI_UNUSED_SLOT(21) SI_UNUSED_SLOT(22)
    virtual void GetString(std::string& out, const char* key, int kind, const char* fallback) const {
        const char* text = nullptr;
        unsigned long long size = 0;
        Standin_LootTableText(this, key, kind, fallback, &text, &size);
        if (text != nullptr) out.assign(text, size);
    }
#undef SI_UNUSED_SLOT
};

}  // namespace GAME

extern "C" void Standin_LootConstructString(void* storage) { new (storage) std::string(); }

extern "C" void Standin_LootAssignString(void* string, const char* text, unsigned long long size) {
    static_cast<std::string*>(string)->assign(text, size);
}

extern "C" void Standin_LootStringView(const void* string, const char** text, unsigned long long* size) {
    const std::string* s = static_cast<const std::string*>(string);
    *text = s->data();
    *size = s->size();
}

extern "C" void Standin_LootDestroyString(void* string) { static_cast<std::string*>(string)->~basic_string(); }

extern "C" void Standin_LootConstructTable(void* storage) { new (storage) GAME::LoadTable; }

extern "C" int Standin_LootTableGetInt(const void* table, const char* key, int fallback) {
    return static_cast<const GAME::LoadTable*>(table)->GetInt(key, fallback);
}
