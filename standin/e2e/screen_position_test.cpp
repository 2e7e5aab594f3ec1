// Where Kelvane puts a character on the screen, through its own bindings into the stand-in's meshes, attach points
// and camera: which point of the character it takes, how the camera's projection becomes the name rectangle, and
// every way of being nowhere on the screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "gameplay/screen_position.h"
#include "hostapi/game/app_object.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "objects/host_objects.h"
#include "overlay/session_standin.h"
#include "overlay/world.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"
#include "startup/settings.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(HWND window);

namespace {

constexpr float kBox[6] = {0.25f, -1.0f, -0.5f, 2.0f, 3.5f, 1.0f};
constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// A quarter turn about the vertical: x goes to -z, z to x.
constexpr float kTurned[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};

alignas(16) unsigned char g_region[0x100];
alignas(16) unsigned char g_farRegion[0x100];
alignas(16) unsigned char g_scene[0x300];

uint32_t g_nextId = 0x9000;

void Place(void* entity, void* region, std::initializer_list<float> at, const float (&basis)[9] = kIdentity) {
    StandinWorldCoords coords{region, {}, 0, {}};
    std::copy(at.begin(), at.end(), coords.xyz);
    std::memcpy(coords.basis, basis, sizeof basis);
    std::memcpy(static_cast<char*>(entity) + kEntityCoords, &coords, sizeof coords);
}

// (x, y, z) of a region turned by `basis`, moved to `origin`.
std::vector<float> Transformed(const float (&basis)[9], std::initializer_list<float> origin, std::vector<float> p) {
    std::vector<float> out(origin);
    for (int j = 0; j < 3; ++j) out[j] += p[0] * basis[j] + p[1] * basis[3 + j] + p[2] * basis[6 + j];
    return out;
}

class ScreenPosition : public testing::Test {
protected:
    static void SetUpTestSuite() {
        MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
        frame_ = Standin_HostObjects()->frame;
        Standin_SetViewport(frame_, 1920, 1080);
        const int offset[3] = {100, 0, -50};
        std::memcpy(g_farRegion + kRegionWorldOffset, offset, sizeof offset);
        // Above and behind the origin, looking down at it.
        const float eye[3] = {0, 18, -14}, target[3] = {0, 0, 0};
        Standin_PlaceCamera(Standin_Camera(), g_region, eye, target, 0.5f);
        HealthBarPlayer.OffsetX = 5;
        HealthBarPlayer.OffsetY = -7;
        HealthBarMonster.OffsetX = -3;
        HealthBarMonster.OffsetY = 11;
    }

    void SetUp() override {
        Standin_SetCameraPresent(true);
        std::memset(static_cast<char*>(frame_) + 0x118, 0, sizeof(void*));
    }

    static void* Actor(const char* className, std::initializer_list<StandinAttachPoint> points,
                       const char* tag = "tagMonsterA") {
        void* actor = Standin_AddObject(className, g_nextId++);
        Standin_SetMeshInstance(actor, true, Standin_NewMesh(points.begin(), points.size(), kBox));
        Standin_SetDescriptionTag(actor, tag);
        return actor;
    }

    static ScreenRect Expected(void* region, std::vector<float> p, float dx, float dy) {
        float xy[2];
        Standin_ProjectPoint(Standin_Camera(), frame_, region, p.data(), xy);
        return ScreenRect{xy[0] + dx, xy[1] + dy, 30.0f, 10.0f};
    }

    static void ExpectRect(const ScreenRect& actual, const ScreenRect& expected) {
        EXPECT_FLOAT_EQ(actual.x, expected.x);
        EXPECT_FLOAT_EQ(actual.y, expected.y);
        EXPECT_EQ(actual.width, expected.width);
        EXPECT_EQ(actual.height, expected.height);
    }

    static ScreenRect Position(void* actor, bool isMainPlayer = false) {
        return GetEntityScreenPosition(static_cast<GAME::Actor*>(actor), isMainPlayer);
    }

    static inline void* frame_ = nullptr;
};

// The first of "HeadFXUP", "Prey_Effect", "Light" that the mesh has, wherever it lies in the mesh's list.
TEST_F(ScreenPosition, TakesTheFirstAttachPointInItsOrder) {
    const StandinAttachPoint head{"HeadFXUP", {0, 2.0f, 0}};
    const StandinAttachPoint prey{"Prey_Effect", {0.5f, 1.5f, 0}};
    const StandinAttachPoint light{"Light", {-0.5f, 1.0f, 0.25f}};
    const StandinAttachPoint other{"Target_CTRL", {3, 3, 3}};
    struct Case {
        std::initializer_list<StandinAttachPoint> points;
        StandinAttachPoint used;
    };
    for (const Case& c : {Case{{light, prey}, prey}, Case{{light, other, head, prey}, head}, Case{{other, light}, light}}) {
        void* monster = Actor("Monster", c.points);
        Place(monster, g_farRegion, {-95, 0, 53}, kTurned);
        SCOPED_TRACE(c.used.name);
        const std::vector<float> at = Transformed(kTurned, {-95, 0, 53}, {c.used.offset[0], c.used.offset[1], c.used.offset[2]});
        ExpectRect(Position(monster), Expected(g_farRegion, at, -16 - 3, -40 + 11));
    }
    // The game was asked for the names it was given by Name::Create.
    const uint64_t askedFor = Standin_JournalCount(kStandinGameCall, "?GetAttachedCoords@Actor@GAME@@");
    EXPECT_GE(askedFor, 3u);
    EXPECT_NE(Standin_NameId("MoveAXIS"), 0u);  // created with the others, never looked for
}

// The player's rectangle follows the player's offsets, every other the monsters'; a vulture's is not lifted.
TEST_F(ScreenPosition, OffsetsByKindAndTheVulturesHeight) {
    const StandinAttachPoint head{"HeadFXUP", {0, 2.0f, 0}};
    struct Case {
        const char* className;
        const char* tag;
        bool isMainPlayer;
        float dx, dy;
    };
    for (const Case& c : {Case{"Player", "tagPlayer", true, -16 + 5, -40 - 7},
                          Case{"Monster", "tagEnemyWolfA", false, -16 - 3, -40 + 11},
                          Case{"Monster", "tagEnemyVultureB01", false, -16 - 3, 11},
                          Case{"Monster", "tagHeroVultureHunter", false, -16 - 3, 11},
                          Case{"Monster", "tagHeroVulture", false, -16 - 3, -40 + 11},  // one short of the name
                          Case{"Character", "tagEnemyVultureB01", true, -16 + 5, -7}}) {
        SCOPED_TRACE(c.tag);
        void* actor = Actor(c.className, {head}, c.tag);
        Place(actor, g_region, {2, 0, 3});
        ExpectRect(Position(actor, c.isMainPlayer), Expected(g_region, {2, 2, 3}, c.dx, c.dy));
    }
}

// Without an attach point: the top of the bounding box (b0, b4, b2) in the character's region frame, lifted by its
// icon height and, for monsters and decorations, by the scene's height; no offsets.
TEST_F(ScreenPosition, FromTheBoundingBoxWithoutAnAttachPoint) {
    float* heights = reinterpret_cast<float*>(g_scene + 0x298);
    heights[0] = 1.5f;  // + 0x298
    heights[2] = 4.0f;  // + 0x2a0
    void* scene = g_scene;
    std::memcpy(static_cast<char*>(frame_) + 0x118, &scene, sizeof scene);
    struct Case {
        const char* className;
        float height;
    };
    for (const Case& c : {Case{"Monster", 6.0f}, Case{"Decoration", 6.0f}, Case{"Character", 0.0f}, Case{"Player", 0.0f}}) {
        SCOPED_TRACE(c.className);
        void* actor = Actor(c.className, {{"Target_CTRL", {0, 5, 0}}});
        Standin_SetIconPosition(actor, 12);
        Place(actor, g_farRegion, {-101, 0, 49}, kTurned);
        const std::vector<float> top = Transformed(kTurned, {-101, 0, 49}, {kBox[0], kBox[4], kBox[2]});
        for (bool player : {false, true})
            ExpectRect(Position(actor, player), Expected(g_farRegion, top, -20, -(12 + c.height) * 1.4f));
    }
}

TEST_F(ScreenPosition, NowhereOnTheScreen) {
    const StandinAttachPoint head{"HeadFXUP", {0, 2.0f, 0}};
    auto expectOff = [](const ScreenRect& r) {
        EXPECT_EQ(r.x, -1.0f);
        EXPECT_EQ(r.y, -1.0f);
        EXPECT_EQ(r.width, -1.0f);
        EXPECT_EQ(r.height, -1.0f);
    };
    expectOff(GetEntityScreenPosition(nullptr, false));

    void* noInstance = Actor("Monster", {head});
    Standin_SetMeshInstance(noInstance, false, nullptr);
    void* noMesh = Actor("Monster", {head});
    Standin_SetMeshInstance(noMesh, true, nullptr);
    for (void* actor : {noInstance, noMesh}) {
        Place(actor, g_region, {0, 0, 0});
        expectOff(Position(actor));
    }

    // Behind the camera, and above the top of the screen, on the box's path.
    void* behind = Actor("Monster", {});
    Place(behind, g_region, {0, 40, -30});
    expectOff(Position(behind));
    void* above = Actor("Monster", {});
    Place(above, g_region, {0, 0, 60});
    float xy[2];
    Standin_ProjectPoint(Standin_Camera(), frame_, g_region, std::vector<float>{0.25f, 3.5f, 59.5f}.data(), xy);
    ASSERT_LT(xy[1], 0.0f);
    expectOff(Position(above));

    // No camera, or no frame object, on either path.
    void* withHead = Actor("Monster", {head});
    void* withBox = Actor("Monster", {});
    for (void* actor : {withHead, withBox}) Place(actor, g_region, {1, 0, 1});
    ASSERT_GT(Position(withHead).x, 0.0f);
    ASSERT_GT(Position(withBox).x, 0.0f);
    Standin_SetCameraPresent(false);
    expectOff(Position(withHead));
    expectOff(Position(withBox));
    Standin_SetCameraPresent(true);
    GAME::FrameObject* frame = MainAppObject->frame;
    MainAppObject->frame = nullptr;
    expectOff(Position(withHead));
    expectOff(Position(withBox));
    MainAppObject->frame = frame;
}

}  // namespace
