// Kelvane's info boxes in the game: its frame driver fills them on its rebuild ticks, its render hook draws them on
// the game's canvas after the game's own pass, at the settings' positions, one box or two.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "frames/game_frames.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "overlay/combat.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

namespace {

std::uint32_t IdOf(const void* object) {
    std::uint32_t id;
    std::memcpy(&id, static_cast<const char*>(object) + kObjectId, sizeof id);
    return id;
}

std::uint64_t GamePasses() { return Standin_JournalCount(kStandinGameCall, "RenderUI"); }

// The game on a canvas, a second into the session, the player being hit by a monster.
void StartPlaying() {
    Standin_SetupFrames();
    Standin_SetCanvas(1280, 720);
    Standin_MakeCombatant(Standin_HostObjects()->player, 10000);
    Standin_RunFrame(1000);
    void* monster = Standin_NewCombatant("Monster", "records/creatures/enemies/ghoul.dbr", 1e9);
    Standin_Hit(Standin_HostObjects()->player, IdOf(monster), 75, 9);
    Standin_RunFrame(80);  // a rebuild tick
}

// What Kelvane drew in one frame (measurements left out).
std::vector<CanvasCall> Frame() {
    const std::uint64_t from = Standin_JournalSize();
    Standin_RunFrame(16);
    std::vector<CanvasCall> calls = Standin_CanvasCalls(from);
    std::erase_if(calls, [](const CanvasCall& c) { return c.kind == "measure"; });
    return calls;
}

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

}  // namespace

// Box 1 at (40, 100), one line under the other; the damage the player takes is in it, in the flag's colour code
// "{^-}", the row of the hit accentuated. No box 2.
TEST(InfoBoxes, OneBoxHoldsEveryLine) {
    StartPlaying();
    const std::uint64_t passes = GamePasses();
    const std::vector<CanvasCall> calls = Frame();
    EXPECT_EQ(GamePasses(), passes + 1);
    ASSERT_EQ(calls.size(), 7u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].text);
        EXPECT_EQ(calls[i].kind, "box");
        EXPECT_EQ(calls[i].x, 40);
        EXPECT_EQ(calls[i].y, 100 + 22 * static_cast<float>(i));
    }
    // Kills (2 lines), items (2), experience (1), then the damage taken: its headline and the row of the hit.
    std::vector<std::string> texts;
    for (const CanvasCall& c : calls) texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "{^y} Kills: {^w}0",
                         " {^r}N: {^w}0 {^p}B: {^w}0 {^o}H: {^w}0 {^y}Ch: {^w}0 {^w}C: {^w}0",
                         "{^y} Items: {^w}0 {^o}Iron Bits: {^w}0",
                         " {^w}C: {^w}0 {^y}M:{^w} 0 {^g}R:{^w} 0 {^b}E:{^w} 0 {^p}L:{^w} 0",
                         "{^y} Exp: {^w}0 {^y}Exp/Min: {^w}0 {^y}LvlUp ~ 0h:00m",
                         "{^-}Incoming DPS: {^w}75 {^y}(0) {^r}[75]",
                         "{^-}> Vitality: {^w}75 {^y}(0) {^r}[75]",
                     }));
    const CanvasCall& headline = calls[calls.size() - 2];
    const CanvasCall& row = calls.back();
    EXPECT_TRUE(StartsWith(headline.text, "{^-}")) << headline.text;
    EXPECT_EQ(headline.flag, 2);
    EXPECT_EQ(headline.size, 16);
    EXPECT_FLOAT_EQ(headline.colour[3], 0.2f);
    EXPECT_TRUE(StartsWith(row.text, "{^-}>")) << row.text;
    EXPECT_EQ(row.flag, 2);
    EXPECT_EQ(row.size, 18);
    EXPECT_FLOAT_EQ(row.colour[3], 0.4f);
    for (std::size_t i = 0; i + 2 < calls.size(); ++i) EXPECT_EQ(calls[i].flag, 1) << calls[i].text;
    EXPECT_EQ(Standin_StyleRecord(standin::kTitleStyle)->flag, 1);
}

// Box 2 on the right, ending at x = 900 from y = 400: the damage taken, drawn right-aligned on backgrounds of each
// line's own width, never with the dash flag.
TEST(InfoBoxes, TwoBoxesTakeTheDamageTakenToTheRight) {
    StartPlaying();
    std::vector<CanvasCall> box2;
    std::size_t box1 = 0;
    for (const CanvasCall& c : Frame()) {
        if (c.kind == "box") ++box1;
        if (c.kind != "box") box2.push_back(c);
    }
    EXPECT_EQ(box1, 5u);  // kills, items, experience
    ASSERT_EQ(box2.size(), 4u);
    for (std::size_t line = 0; line < 2; ++line) {
        const CanvasCall& rect = box2[2 * line];
        const CanvasCall& text = box2[2 * line + 1];
        SCOPED_TRACE(text.text);
        const float y = 400 + 22 * static_cast<float>(line);
        EXPECT_EQ(rect.kind, "rect");
        EXPECT_EQ(rect.x + rect.width, 900);
        EXPECT_EQ(rect.y, y);
        EXPECT_EQ(rect.height, 22);
        EXPECT_EQ(text.kind, "text");
        EXPECT_EQ(text.xAlign, 1);
        EXPECT_EQ(text.x + text.width, 900);
        EXPECT_EQ(text.y, y);
        EXPECT_EQ(text.flag, 1);
        EXPECT_TRUE(StartsWith(text.text, "{^-}")) << text.text;
    }
    EXPECT_FLOAT_EQ(box2[0].colour[3], 0.2f);
    EXPECT_FLOAT_EQ(box2[2].colour[3], 0.4f);  // the row of the hit
    EXPECT_EQ(box2[3].size, 18);
    // The widest line sets where both texts begin.
    EXPECT_EQ(box2[1].width, std::max(box2[0].width, box2[2].width));
}

// Nothing of Kelvane's without the frame object, a main player or his region, or while the boxes are hidden; the
// game's own pass runs every time.
TEST(InfoBoxes, NothingOfTheOverlayWithoutFrameObjectPlayerOrRegion) {
    StartPlaying();
    ASSERT_FALSE(Frame().empty());
    char* app = static_cast<char*>(Standin_HostObjects()->app);
    void* frame = Standin_HostObjects()->frame;
    const std::uint64_t passes = GamePasses();

    std::memset(app + standin::kAppFrame, 0, sizeof(void*));
    EXPECT_TRUE(Frame().empty());
    std::memcpy(app + standin::kAppFrame, &frame, sizeof frame);
    Standin_SetResult("?GetRegion@Entity@GAME@@", 0);
    EXPECT_TRUE(Frame().empty());
    Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", 0);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(GamePasses(), passes + 3);

    StartPlaying();
    ASSERT_TRUE(Standin_PressKeys({VK_SHIFT, VK_F1}));
    Standin_RunFrame(80);
    EXPECT_TRUE(Frame().empty());
    ASSERT_TRUE(Standin_PressKeys({VK_SHIFT, VK_F1}));
    Standin_RunFrame(80);
    EXPECT_FALSE(Frame().empty());
}
