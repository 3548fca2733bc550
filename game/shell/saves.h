// Saved games: five slot files 1.RPG to 5.RPG, each a 40-byte header of
// global values followed by byte images of the changeable tables in a fixed
// order; the save counter that tells the newest save; the slot chooser of
// the title screen and the system menu.
//
// A save never replaces a slot until the new file is whole on disk: it is
// written to a temporary file beside the slot, flushed and renamed over it.
// A failed save leaves the old one and tells the player.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/core/state.h"

namespace zel::game {

constexpr int kSaveSlots = 5;
constexpr int kSaveHeaderBytes = 40;
// Header, money and the tables up to the object table; the scene object
// store follows, 32 bytes a record.
constexpr int kSaveFixedBytes = 14064;
constexpr int kSaveMaxBytes = kSaveFixedBytes + 32 * kStoreRecords;

// Where each part lies in the file.
enum SaveOffset {
    kSaveCounterAt = 0,
    kSaveMoneyAt = 40,
    kSavePartyAt = 44,
    kSaveTrailAt = 94,
    kSaveExperienceAt = 124,
    kSaveRolesAt = 508,
    kSavePoisonAt = 1408,
    kSaveInventoryAt = 1728,
    kSaveScenesAt = 3264,
    kSaveObjectsAt = 5664,
    kSaveStoreAt = 14064,
};

// The number written into the next save, minus one; raised to the highest
// slot by every opening of the chooser.
extern int16_t save_counter;
// The slot last saved or loaded (0: none yet).
extern int16_t current_slot;
// The counter the last load read; 0 or less: the slot was empty.
extern int16_t loaded_counter;

// The folder the slots live in: the game folder when files can be created
// there, otherwise $XDG_DATA_HOME/zel/<name of the game folder>. Chosen at
// start-up; tests may set it.
extern std::string save_folder;
void choose_save_folder();
// The file of slot 1..5 in the save folder (an existing name of any case).
std::string slot_path(int slot);

// The byte image of the game as a save with `counter`; returns its size.
// `out` holds kSaveMaxBytes.
int32_t make_save_image(int16_t counter, uint8_t* out);
// Reads a save image of `size` bytes: returns its counter, 0 when the
// header is cut short. Only a counter above 0 loads anything: the header's
// values, then each table for as many bytes as the image holds of it.
int16_t read_save_image(const uint8_t* data, size_t size);

// Writes slot s. 0 when the slot holds the new save; -1 when it could not
// be written, in which case the slot keeps what it held, the counter and
// current slot stay as they were, and the player has been told.
int save_game(int slot);
// Loads slot s if it holds a game (loaded_counter tells); the world loop
// then enters the loaded scene.
void load_game(int slot);
// The counter of a slot's file: 0 when it is missing or its header cannot
// be read.
int16_t slot_counter(int slot);
// The chooser: 0..4 (slot = index + 1) or -1 when cancelled.
int choose_save_slot();

// How save_game writes: tests replace it to fail at chosen moments.
extern ssize_t (*save_write)(int fd, const void* data, size_t size);
extern int (*save_sync)(int fd);

}  // namespace zel::game
