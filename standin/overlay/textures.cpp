// Engine.dll's textures with sizes and pictures (mingw): LoadTexture gives one for its file, its size and picture
// answer GetWidth, GetHeight and GetTexture, and GetRect gives its whole picture.
#define STANDIN_ENGINE_BUILD
#include <windows.h>

#include <cstdint>

#include "items/items.h"
#include "overlay/canvas.h"
#include "overlay/skills.h"
#include "runtime/standin_runtime.h"

namespace {

// Each entry pairs the 0x100-byte object handed to the game with its picture. Entries are never
// removed or moved, so the address of an entry's picture stays valid for the process.
struct Texture {
    const void* object;  // the GraphicsTexture the game hands out
    standin::RenderTexture picture;
};
// Standin_NewTexture refuses a 65th texture. The count grows only after both of a texture's
// allocations succeed.
constexpr size_t kMaxTextures = 64;
Texture g_textures[kMaxTextures];
size_t g_textureCount = 0;

}  // namespace

// Walks every made texture and keeps the origin at zero, so a 128x64 texture gives {0, 0, 128,
// 64}. An object that matches none gives four zeros.
extern "C" void Standin_TextureRect(const void* texture, float* rect) {
    rect[0] = rect[1] = rect[2] = rect[3] = 0.0f;
    for (size_t i = 0; i < g_textureCount; ++i) {
        if (g_textures[i].object != texture) continue;
        rect[2] = static_cast<float>(g_textures[i].picture.width);
        rect[3] = static_cast<float>(g_textures[i].picture.height);
    }
}

// Fills every pixel with `argb`. It then registers the object's width, height and picture as the
// answers of GraphicsTexture's getters for that object, and binds `path` to it. It returns null
// once 64 textures exist or when either allocation fails.
STANDIN_TEXTURES_API void* Standin_NewTexture(const char* path, uint32_t width, uint32_t height, uint32_t argb) {
    if (g_textureCount == kMaxTextures) return nullptr;
    auto* pixels = static_cast<uint32_t*>(
        VirtualAlloc(nullptr, size_t{width} * height * 4 + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    void* object = VirtualAlloc(nullptr, 0x100, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (pixels == nullptr || object == nullptr) return nullptr;
    for (size_t i = 0; i < size_t{width} * height; ++i) pixels[i] = argb;
    Texture& t = g_textures[g_textureCount++];
    t = Texture{object, standin::RenderTexture{width, height, pixels}};
    Standin_SetObjectResult("?GetWidth@GraphicsTexture@GAME@@", object, width);
    Standin_SetObjectResult("?GetHeight@GraphicsTexture@GAME@@", object, height);
    // GetTexture answers with the address of the entry's own picture, which is stable because
    // g_textures is a fixed array.
    Standin_SetObjectResult("?GetTexture@GraphicsTexture@GAME@@", object, reinterpret_cast<uint64_t>(&t.picture));
    Standin_SetTextureFile(path, object);
    return object;
}
