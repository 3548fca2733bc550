// The current scene's objects and the sprites of the scene and the party.
#pragma once
#include <cstdint>

namespace zg {

void load_scene_objects(int scene);
void store_scene_objects();
void load_object_sprites();
// A set begins with its frame offsets: its frames are the leading positive
// words, read no further than `words`.
int16_t set_frame_count(const int16_t* set, int32_t words);
void load_party_sprites();
// Decompresses the work buffer (an archive entry just read) into a pool of
// sprite sets at word position p; returns the words it takes, 0 when it
// does not fit or holds nothing.
int32_t unpack_into(void* pool, int32_t pool_words, int32_t p);
extern int32_t scene_sprite_words;  // used part of the scene sprite pool

}  // namespace zg
