// The archives as the game reads them: the kept-open files, one-read files,
// and the reads of entries into the buffers allocated at start-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel::game {

struct Handles {
    int msg = -1, rng = -1, mgo = -1, f = -1, abc = -1, loader = -1;
};
extern Handles handles;
extern int32_t index_cache[32];
extern int32_t last_entry_size;
extern std::vector<uint8_t> animation;  // grows to the largest animation read
extern int32_t animation_size;          // bytes of the animation last read (0: none)

// -1 on failure. Names are matched without regard to case in the game folder.
int open_game_file(const char* name, bool create);
void close_game_file(int& handle);
// Size of the entry, and the file positioned at its start; 0 for an entry
// that lies outside the offset table or the file.
int32_t seek_entry(int handle, int entry);
// Reads up to `capacity` bytes of the entry at the file position; an entry
// larger than the destination reads as empty. Returns the bytes read.
int32_t read_sized(int handle, int32_t size, void* dest, size_t capacity);
void read_entry(const char* file, int entry);
void read_sprite_entry(int entry);
void read_archive_entry(int handle, int entry);  // kept-open archive into the work buffer
void read_table_entry(int entry, void* dest, size_t capacity);
void read_picture(int entry);
void load_palette(int entry);
void read_ball_picture(int picture);
void read_animation(int entry);
// Once per file: tells the player on stderr that a data file is missing.
void report_missing(const char* name);

}  // namespace zel::game
