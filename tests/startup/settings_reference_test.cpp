// The settings reference a player reads (docs/settings.md) against the settings table: every key of the table once,
// with its kind, default and range as start-up reads it, and nothing the table does not read.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "settings_reference.h"
#include "startup/settings_table.h"

namespace {

// Keys read outside the table, by the code that uses them: the settings window's scale, each time it opens.
const std::set<std::pair<std::string, std::string>> kReadElsewhere = {{"Configurator", "ScaleFactor"}};

std::string KindWord(SettingKind kind) {
    switch (kind) {
        case SettingKind::Bool: return "True/False";
        case SettingKind::Int: return "whole number";
        case SettingKind::Float: return "number";
        case SettingKind::Hour: return "hour";
        case SettingKind::Color: return "colour code";
        case SettingKind::Text: return "text";
    }
    return "?";
}

// A float keeps a decimal point, so that a player sees it takes one.
std::string Number(const SettingKey& row, double value) {
    char text[32];
    if (row.kind != SettingKind::Float) {
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    std::snprintf(text, sizeof text, "%g", value);
    std::string out = text;
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

std::string Default(const SettingKey& row) {
    switch (row.kind) {
        case SettingKind::Bool: return row.number != 0 ? "True" : "False";
        case SettingKind::Color:
        case SettingKind::Text: return *row.text != '\0' ? row.text : "(empty)";
        default: return Number(row, row.number);
    }
}

// What start-up does to a value out of range, as the reference words it; a table of sections says "the section's
// default" for them all.
std::string Range(const SettingKey& row, bool perSection) {
    const std::string lo = Number(row, row.lo), hi = Number(row, row.hi);
    switch (row.fix) {
        case SettingFix::None: return "";
        case SettingFix::Clamp: return lo + " to " + hi + " (clamped)";
        case SettingFix::AtLeast: return lo + " or more (clamped)";
        case SettingFix::ElseDefault:
            return (row.hi >= INT_MAX ? lo + " or more" : lo + " to " + hi) + " (else " +
                   (perSection ? std::string("the section's default") : Default(row)) + ")";
    }
    return "?";
}

const std::vector<ReferenceRow>& Reference() {
    static const std::vector<ReferenceRow> rows = ReadSettingsReference(KV_SETTINGS_REFERENCE);
    return rows;
}

}  // namespace

TEST(SettingsReference, NamesEveryKeyOnceAsStartUpReadsIt) {
    ASSERT_FALSE(Reference().empty()) << "cannot read " << KV_SETTINGS_REFERENCE;
    std::map<std::pair<std::string, std::string>, const ReferenceRow*> named;
    for (const ReferenceRow& row : Reference()) {
        SCOPED_TRACE(testing::Message() << KV_SETTINGS_REFERENCE << ":" << row.line);
        EXPECT_TRUE(named.emplace(std::pair{row.section, row.key}, &row).second)
            << "[" << row.section << "] " << row.key << " twice";
        EXPECT_FALSE(row.what.empty()) << "[" << row.section << "] " << row.key << " says not what it does";
    }
    for (const SettingKey& key : SettingKeys()) {
        SCOPED_TRACE(testing::Message() << "[" << key.section << "] " << key.key);
        const auto found = named.find({key.section, key.key});
        if (found == named.end()) {
            ADD_FAILURE() << "missing from " << KV_SETTINGS_REFERENCE;
            continue;
        }
        const ReferenceRow& row = *found->second;
        EXPECT_EQ(row.kind, KindWord(key.kind)) << "line " << row.line;
        EXPECT_EQ(row.def, Default(key)) << "line " << row.line;
        EXPECT_EQ(row.range, Range(key, row.perSection)) << "line " << row.line;
        named.erase(found);
    }
    for (const auto& [name, row] : named)
        EXPECT_TRUE(kReadElsewhere.contains(name))
            << "line " << row->line << ": [" << name.first << "] " << name.second << " is read by nothing";
}

// The keys that PowerOff overrides, each named in its row.
TEST(SettingsReference, PowerOffNamesEveryKeyItOverrides) {
    const ReferenceRow* powerOff = nullptr;
    for (const ReferenceRow& row : Reference())
        if (row.section == "Settings" && row.key == "PowerOff") powerOff = &row;
    ASSERT_NE(powerOff, nullptr);
    for (const SettingKey& key : SettingKeys()) {
        if (key.powerOff == PowerOffValue::None) continue;
        EXPECT_NE(powerOff->what.find(std::string("`") + key.key + "`"), std::string::npos) << key.key;
    }
}
