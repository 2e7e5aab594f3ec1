// The game's own code where it hands its strings to the collection and the equipment (clang, MSVC target): the
// record and the slot name are the game library's strings, built and destroyed on the game's heap.
#include "msvc_prelude.h"
#include "potions/potions_api.h"

extern "C" bool Standin_CallAddItemToTransmutes(void* entry, void* gameEngine, unsigned int itemId, const char* record,
                                                unsigned long long length) {
    using AddFn = void (*)(void* self, unsigned int itemId, const std::string& record, bool& added, bool flag);
    const std::string text(record, length);
    bool added = false;
    reinterpret_cast<AddFn>(entry)(gameEngine, itemId, text, added, false);
    return added;
}

extern "C" void Standin_CallAttachItem(void* entry, void* item, void* character, const char* slot,
                                       unsigned long long length) {
    using AttachFn = void (*)(void* self, void* character, const std::string& slot);
    const std::string text(slot, length);
    reinterpret_cast<AttachFn>(entry)(item, character, text);
}
