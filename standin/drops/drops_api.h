// Between the exported stubs (clang, MSVC target) and the drops group's behaviour in Game.dll and Engine.dll
// (mingw). Plain C types only: both compilers see this header.
#pragma once

extern "C" {
// ---- Game.dll (drops/game_drops.cpp): the game's side of a drop
// The item falls to the ground where the monster stood.
void Standin_MonsterDropped(void* monster, unsigned int itemId, int equipLocation);
// The game makes the item a thing of the world and tells its client, through the exported (hooked) entry of
// GameEngineInboundInterface::CreateItem.
void Standin_ItemCopied(void* gameEngine, const void* coords, unsigned int itemId);
// The client's side: the item of the replica record (its object id first) is in the world.
void Standin_ItemArrived(const void* replica);
// The player's controller drops the item where the player stands, through the exported (hooked) entry of
// GameEngine::CreateItemCopy.
void Standin_InventoryDropped(unsigned int itemId);
// The colour of an item classification, four floats.
void Standin_ItemColor(int classification, float* rgba);

// ---- Engine.dll (drops/engine_drops.cpp)
// The world's entities in the camera's view appended to a mem::vector<Entity*>, as the game grows it.
void Standin_EntitiesInView(void* entities);
// The sound manager: a sound's volume, and the sound played.
void Standin_SoundVolume(void* sound, float volume);
void Standin_SoundPlayed(void* sound, bool a, bool b);
}
