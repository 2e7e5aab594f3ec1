// A skill's name from its record path, for skills without a display name.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "overlay/skill_tracker.h"

TEST(SkillNameFromRecord, TheFileNameWithoutItsExtension) {
    struct Case {
        std::string_view record;
        std::size_t room;  // the buffer's size in characters
        std::wstring name;
    };
    const Case cases[] = {
        {"records/skills/playerclass01/fireball.dbr", 64, L"fireball"},
        {"fireball.dbr", 64, L"fireball"},
        {"records/skills.v2/nova", 64, L"nova"},
        {"records/skills/nova.old.dbr", 64, L"nova"},
        {"records/skills/", 64, L""},
        {"", 64, L""},
        {"records/skills/\xe9t\xe9.dbr", 64, L"\u00e9t\u00e9"},  // each byte widened as it stands
        {"records/skills/fireball.dbr", 5, L"fire"},            // cut to the room, terminated
        {"records/skills/fireball.dbr", 1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " in " + std::to_string(c.room));
        wchar_t out[64];
        std::fill(std::begin(out), std::end(out), L'#');
        const std::size_t n = SkillNameFromRecord(c.record, std::span<wchar_t>(out, c.room));
        EXPECT_EQ(std::wstring(out, n), c.name);
        EXPECT_EQ(out[n], L'\0');
    }
    wchar_t untouched = L'#';
    EXPECT_EQ(SkillNameFromRecord("records/a.dbr", std::span<wchar_t>(&untouched, 0)), 0u);
    EXPECT_EQ(untouched, L'#');
}
