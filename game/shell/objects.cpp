// The current scene's objects: taken from the scene object store when a
// scene is entered and written back when it is left, and the sprites of the
// scene's objects and of the party, decompressed into their pools.
#include <algorithm>
#include <climits>
#include <cstring>

#include "game/shell/engine.h"
#include "game/shell/archives.h"
#include "game/shell/objects.h"
#include "game/state.h"

namespace zg {

// The store records of scene s: [first, first + count), kept inside the
// store whatever the scene table says.
static void scene_range(int s, int& first, int& count) {
    first = scene(s).object_base;
    // The count is the gap to the next scene's base, so the scene table must hold an entry for s +
    // 1; for example, bases 40 and 52 give first 40 and count 12.
    count = scene(s + 1).object_base - first;
    // The count is capped at kSceneObjectsMax first. A first outside the store, or a negative
    // count, then empties the range; otherwise the range is cut to the records left in the store.
    if (count > kSceneObjectsMax) count = kSceneObjectsMax;
    if (first < 0 || first >= kStoreRecords || count < 0)
        count = 0;
    else
        count = std::min(count, kStoreRecords - first);
}

void load_scene_objects(int s) {
    int first, count;
    scene_range(s, first, count);
    // Records are copied into B.scene_objects starting at index 1, matching the 1-based loop in
    // load_object_sprites.
    if (count > 0) std::memcpy(&B.scene_objects[1], &T.store[first], sizeof(SceneObject) * size_t(count));
    G.scene_object_count = int16_t(count);
}

void store_scene_objects() {
    int first, count;
    // G.current_scene must still name the scene that was loaded. The write-back covers no more
    // than the loaded count.
    scene_range(G.current_scene, first, count);
    count = std::min<int>(count, G.scene_object_count);
    if (count > 0) std::memcpy(&T.store[first], &B.scene_objects[1], sizeof(SceneObject) * size_t(count));
}

int32_t unpack_into(void* pool, int32_t pool_words, int32_t p) {
    // Returns 0 without touching the pool when last_entry_size is under 4 or p is negative.
    if (last_entry_size < 4 || p < 0) return 0;
    int32_t words = eng::paksize(B.work);
    // The sum is taken in 64 bits so that p + words cannot overflow before it is compared with the
    // pool size.
    if (words <= 0 || p + int64_t(words) > pool_words) return 0;
    // The pool is addressed in 16-bit words. Word position p is byte 2p, and the room left is 2 ×
    // (pool_words − p) bytes; for example, p = 100 in a 1000-word pool gives byte 200 and 1800
    // bytes of room.
    eng::unpak(B.work, static_cast<uint8_t*>(pool) + 2 * size_t(p), last_entry_size, 2 * (pool_words - p));
    return words;
}

int32_t scene_sprite_words = 0;

int16_t set_frame_count(const int16_t* set, int32_t words) {
    int16_t frames = 0;
    while (frames < words && frames < INT16_MAX && set[frames] > 0) frames++;
    return frames;
}

void load_object_sprites() {
    int32_t p = 0;
    int n = std::min<int>(G.scene_object_count, kSceneObjectsMax);
    for (int j = 1; j <= n; j++) {
        SceneObject& o = B.scene_objects[j];
        if (o.sprite <= 0) continue;
        // An object whose sprite number matches an earlier object's reuses that object's offset
        // instead of decompressing it again. Earlier objects whose sprite was cleared no longer
        // match, so a later object loads the sprite itself.
        int same = 0;
        for (int k = 1; k < j && !same; k++)
            if (B.scene_objects[k].sprite == o.sprite) same = k;
        if (same) {
            o.sprite_offset = B.scene_objects[same].sprite_offset;
        } else {
            // read_sprite_entry must come first: it fills B.work, which unpack_into decompresses.
            read_sprite_entry(o.sprite);
            int32_t words = unpack_into(B.scene_sprites, kSceneSpriteWords, p);
            // A sprite that does not fit drops the object's sprite, skips its frame count and
            // leaves p unchanged.
            if (words <= 0) {
                o.sprite = 0;
                continue;
            }
            o.sprite_offset = int16_t(p);
            p += words;
        }
        int16_t frames = in_range(o.sprite_offset, kSceneSpriteWords)
                             ? set_frame_count(B.scene_sprites + o.sprite_offset, kSceneSpriteWords - o.sprite_offset)
                             : 0;
        o.sprite_frames = frames;
        // A set with no frames leaves the object without a sprite.
        if (frames == 0) o.sprite = 0;
    }
    scene_sprite_words = p;
}

void load_party_sprites() {
    int32_t p = 0;
    int last = std::clamp<int>(G.party_last, 0, kPartySlots - 1);
    for (int i = 0; i <= last; i++) {
        // Members 0 to last share one decompressed set per sprite number, taken from role
        // attribute 2.
        int16_t s = role_attr(W.party[i].role, 2);
        int same = -1;
        for (int k = 0; k < i && same < 0; k++)
            if (role_attr(W.party[k].role, 2) == s) same = k;
        if (same >= 0) {
            W.party[i].sprite_offset = W.party[same].sprite_offset;
            continue;
        }
        read_sprite_entry(s);
        W.party[i].sprite_offset = int16_t(p);
        // A failed unpack adds 0, so the next set is written at the same position.
        p += unpack_into(B.party_sprites, kPartySpriteWords, p);
    }
    // Followers fill the slots after last, up to G.follower_count and never past kPartySlots. Each
    // is read by its role field, with no sharing.
    for (int k = last + 1; k <= last + G.follower_count && k < kPartySlots; k++) {
        read_sprite_entry(W.party[k].role);
        W.party[k].sprite_offset = int16_t(p);
        p += unpack_into(B.party_sprites, kPartySpriteWords, p);
    }
}

}  // namespace zg
