/*
 * Builds the pieces scenarios need for drops: items shaped by a DropItemSpec, entities placed in
 * the camera's view with sort keys, one frame of ground labels copied out of the game's drawing
 * pass, and the journal's sound notes.
 */
#include "drops/drop_fixtures.h"

#include <cstring>

#include "drops/drops.h"
#include "items/items.h"
#include "runtime/journal_reading.h"

StandinItem NewDropItem(const DropItemSpec& spec) {
    StandinItem item = NewItem(spec.className, spec.record);
    SetClassification(item.object, spec.whole, spec.base, spec.prefix, spec.suffix);
    SetLines(item.object, "Item::GetFullItemDescription", {{0, spec.description}});
    SetNameTags(item.object, NameTags{spec.prefixTag, spec.suffixTag});
    return item;
}

void PrintTo(const ShownLabel& label, std::ostream* out) {
    std::string text;
    // Characters above ASCII print as '?', so a label "Épée" shows as "?p?e" in failure output.
    for (wchar_t c : label.text) text += c < 0x80 ? static_cast<char>(c) : '?';
    *out << "{" << label.itemId << ", \"" << text << "\", widths " << label.widths[0] << " " << label.widths[1] << " "
         << label.widths[2] << ", colour " << label.colour[0] << " " << label.colour[1] << " " << label.colour[2]
         << " " << label.colour[3] << "}";
}

void PutInView(const std::vector<StandinItem>& items, const std::vector<uint32_t>& sortKeys) {
    std::vector<void*> entities;
    for (size_t i = 0; i < items.size(); ++i) {
        // Items beyond the end of `sortKeys` get key 0. The key is written straight into the
        // object at kEntitySortKey.
        const uint32_t key = i < sortKeys.size() ? sortKeys[i] : 0;
        std::memcpy(static_cast<char*>(items[i].object) + standin::drops::kEntitySortKey, &key, sizeof key);
        entities.push_back(items[i].object);
    }
    Standin_SetEntitiesInView(entities.data(), entities.size());
}

std::vector<ShownLabel> ShowGroundLabels(uint64_t (*build)(void* builder, uint64_t, uint64_t, uint64_t)) {
    build(Standin_LabelBuilder(), 0, 0, 0);
    StandinGroundLabel drawn[32];
    const size_t count = Standin_DrawGroundLabels(drawn, std::size(drawn));
    std::vector<ShownLabel> labels;
    // Standin_DrawGroundLabels returns how many labels there were, which may exceed the 32
    // described. The loop is bounded by both, so extra labels are dropped.
    for (size_t i = 0; i < count && i < std::size(drawn); ++i) {
        ShownLabel label;
        label.itemId = drawn[i].itemId;
        label.text = drawn[i].text;
        std::memcpy(label.widths, drawn[i].widths, sizeof label.widths);
        std::memcpy(label.colour, drawn[i].colour, sizeof label.colour);
        labels.push_back(label);
    }
    return labels;
}

std::vector<std::string> SoundsPlayed(uint64_t from) { return JournalNotes("sound", from); }
