// The current scene's objects and the sprites of the scene and the party.
#pragma once
#include <cstdint>

namespace zg {

void load_scene_objects(int scene);
void store_scene_objects();
void load_object_sprites();
void load_party_sprites();
extern int32_t scene_sprite_words;  // used part of the scene sprite pool

}  // namespace zg
