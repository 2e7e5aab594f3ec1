// Layouts of the stand-in's game objects. Offsets that the DLL reads are the game's;
// the others are the stand-in's own choice and tests use them to prepare objects.
#pragma once
#include <cstddef>
#include <cstring>

constexpr size_t kEngineSize = 0x2000;
constexpr size_t kGameEngineSize = 0x40000;
constexpr size_t kMainAppSize = 0x1000;

// Stand-in's choice: where an entity keeps its coordinates and a region its world offset.
constexpr size_t kEntityCoords = 0x40;
constexpr size_t kRegionWorldOffset = 0x20;
// Every game object: its record path at + 0x08 (game: a game string); its id (stand-in's choice), in objects of
// room enough for the fields the game keeps in its largest ones.
constexpr size_t kObjectRecordName = 0x08;
constexpr size_t kObjectId = 0x4f00;  // u32
constexpr size_t kObjectSize = 0x5000;

// Stand-in's choice: the main window handle kept in the application object.
constexpr size_t kMainAppWindowHandle = 0xf00;

struct StandinWorldVec3 {  // the game's WorldVec3: region, then x, y, z
    void* region;
    float xyz[3];
    unsigned int pad;
};
static_assert(sizeof(StandinWorldVec3) == 24, "world position layout");

struct StandinWorldCoords {  // the game's WorldCoords: a WorldVec3, then the orientation
    void* region;
    float xyz[3];
    unsigned int pad;
    float basis[9];
};
static_assert(sizeof(StandinWorldCoords) == 64, "world coordinates layout");

namespace standin {

// A field of a game object at its byte offset, read or written whatever its alignment.
template <class T>
T Get(const void* object, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const char*>(object) + offset, sizeof value);
    return value;
}
template <class T>
void Put(void* object, size_t offset, T value) {
    std::memcpy(static_cast<char*>(object) + offset, &value, sizeof value);
}

}  // namespace standin
