// The game shell: start-up, the world loop, the window's timer and
// shutdown; the archives as the game reads them; the map view's screen
// transitions; the game's options and settings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zg {

// ---- options and settings ------------------------------------------------------------
struct Options {
    std::string data_dir;       // game folder; default the current directory
    std::string disc_dir;
    std::string keys_file;
    std::string capture_dir;
    std::string dump_state;
    std::string engine;         // libzel.so to load instead of the one beside zel
    std::string codepage = "GBK";
    int capture_every = 1;
    long frames = -1;           // leave after this many world frames
    bool headless = false;
    int mode = 0;
    int scale = 0;
    bool fullscreen = false;
    bool has_seed = false;
    uint64_t seed = 0;
};
extern Options O;

// Reads the settings file, then the command line over it. Returns -1 to go
// on, otherwise the exit status (help, version, a bad option).
int parse_options(int argc, char** argv);
// The settings file: $XDG_CONFIG_HOME/zel/zel.ini (or ~/.config/zel/zel.ini).
std::string settings_path();

// ---- archives ---------------------------------------------------------------------------
struct Handles {
    int msg = -1, rng = -1, mgo = -1, f = -1, abc = -1, loader = -1;
};
extern Handles H;
extern int32_t index_cache[32];
extern int32_t last_entry_size;
extern std::vector<uint8_t> animation;  // grows to the largest animation read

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

// ---- world loop ------------------------------------------------------------------------------
int game_main(int argc, char** argv);
void yield_while_paused();
int poll_key();
int wait_key();
void wait_key_or_ticks(int n);
void enter_scene();
// The party reset of every scene entry: reservations, equipment effects of
// roles 0 to 4, sweep flags, then the equip scripts again.
void recompute_equipment();
void world_frame();
void pause_game();
void resume_game();
[[noreturn]] void shutdown_game();
// Uniform in [0, 1), from the game's seeded generator.
double random_unit();
// Nearest integer, halves to even.
int32_t round_even(double v);

extern uint8_t key_states[256];
extern uint8_t direction_keys[8];
extern long world_frames;  // world frames run since start-up
extern long pause_count, resume_count;

// ---- scene objects ---------------------------------------------------------------------
void load_scene_objects(int scene);
void store_scene_objects();
void load_object_sprites();
void load_party_sprites();
extern int32_t scene_sprite_words;  // used part of the scene sprite pool

// ---- map view: what exists of it so far -------------------------------------------------
void load_scene_map(int scene);
void fade_out(int ticks);
void fade_in(int ticks);
void show_picture(int picture, int ticks);
void dissolve_to_picture(int ticks, int steps, int count);
void redraw_background();
void present_world_frame(int fade_ticks);
// The palette the fades work on: the day or the night palette.
uint8_t* current_palette();

// ---- state dump ------------------------------------------------------------------------------
bool dump_state(const std::string& path);

}  // namespace zg
