// The state dump of --dump-state: the game's state as JSON, so that tests
// of scripted runs can check what a run did.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "common/textcode.h"
#include "game/core/battle_state.h"
#include "game/core/engine.h"
#include "game/core/music.h"
#include "game/core/objects.h"
#include "game/core/state.h"
#include "game/shell/dump.h"
#include "game/shell/options.h"
#include "game/shell/saves.h"
#include "game/shell/world.h"

namespace zel::game {

namespace {

using Json = nlohmann::ordered_json;

// Turns the first n elements into a JSON array, and each element keeps its own integer type.
template <class Int>
Json list(const Int* v, size_t n) {
    Json out = Json::array();
    for (size_t i = 0; i < n; i++) out.push_back(v[i]);
    return out;
}

// A record of int16 words as a list.
template <class Record>
Json words(const Record& r) {
    // Copies the record's bytes into sizeof/2 words, so a 6-byte record gives 3 words. An odd last
    // byte is left out. The copy reads the bytes as int16 without casting the record's pointer.
    int16_t w[sizeof(Record) / 2];
    std::memcpy(w, &r, sizeof w);
    return list(w, std::size(w));
}

template <class Record>
Json records(const Record* r, size_t n) {
    Json out = Json::array();
    for (size_t i = 0; i < n; i++) out.push_back(words(r[i]));
    return out;
}

// Reads at most kWordBytes and stops at the first zero. It trims trailing spaces and zeros, so
// "ab" followed by padding gives "ab", then decodes the rest with the configured codepage.
std::string word_text(int n) {
    const char* w = tables.words[n];
    size_t len = strnlen(w, kWordBytes);
    std::string raw(w, len);
    // Words are padded with spaces or zeros.
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.pop_back();
    return zel::common::decode_text(options.codepage, raw);
}

// ordered_json keeps insertion order, so the keys appear in the dump in the order they are set
// here.
Json globals_json() {
    Json g;
    g["current_scene"] = globals.current_scene;
    g["next_scene"] = globals.next_scene;
    g["loaded_map"] = globals.loaded_map;
    g["viewport_x"] = globals.viewport_x;
    g["viewport_y"] = globals.viewport_y;
    g["party_x"] = globals.party_x;
    g["party_y"] = globals.party_y;
    g["party_screen_x"] = globals.party_screen_x;
    g["party_screen_y"] = globals.party_screen_y;
    g["party_direction"] = globals.party_direction;
    g["party_layer"] = globals.party_layer;
    g["party_last"] = globals.party_last;
    g["follower_count"] = globals.follower_count;
    g["scene_object_count"] = globals.scene_object_count;
    g["money"] = globals.money;
    g["night"] = globals.night;
    g["scene_music"] = globals.scene_music;
    g["battle_music"] = globals.battle_music;
    g["battle_field"] = globals.battle_field;
    g["wave_level"] = globals.wave_level;
    g["wave_speed"] = globals.wave_speed;
    g["collect_value"] = globals.collect_value;
    g["chase_factor"] = globals.chase_factor;
    g["chase_frames"] = globals.chase_frames;
    g["reload_flags"] = globals.reload_flags;
    g["last_key"] = globals.last_key;
    g["screen_faded"] = bool(globals.screen_faded);
    g["display_up"] = bool(globals.display_up);
    g["paused"] = bool(globals.paused);
    // strnlen bounds the folder name by its buffer, so a name that fills the buffer without a
    // terminator is still read only within it.
    g["game_folder"] = std::string(globals.game_folder, strnlen(globals.game_folder, sizeof globals.game_folder));
    g["frame_parity"] = globals.frame_parity;
    g["char_delay"] = globals.char_delay;
    g["sound_available"] = bool(globals.sound_available);
    g["music_on"] = bool(globals.music_on);
    g["effects_on"] = bool(globals.effects_on);
    g["save_counter"] = save_counter;
    g["current_slot"] = current_slot;
    g["loaded_counter"] = loaded_counter;
    g["save_folder"] = save_folder;
    return g;
}

Json music_state() {
    Json m;
    m["midi_open"] = bool(music.midi_open);
    m["midi_loop"] = bool(music.midi_loop);
    m["cd_playing"] = bool(music.cd_playing);
    m["cd_loop"] = bool(music.cd_loop);
    m["cd_track"] = music.cd_track;
    m["last_music"] = music.last_music;
    m["last_music_loop"] = music.last_music_loop;
    return m;
}

// The media commands sent in this run, oldest first.
Json media_commands() {
    // The first call has no buffer and sizes the string from its result plus one byte. The second
    // call fills that string.
    std::string log(size_t(zel::abi::zel_mci_log(nullptr, 0, 0)) + 1, '\0');
    zel::abi::zel_mci_log(log.data(), int32_t(log.size()), 0);
    Json out = Json::array();
    size_t at = 0;
    // Each newline ends one entry, and empty lines give empty strings. Text after the last
    // newline, including the zero fill, is not pushed.
    for (size_t nl; (nl = log.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(log.substr(at, nl - at));
    return out;
}

Json tables_json() {
    Json t;
    t["store_count"] = tables.store_count;
    t["store"] = records(tables.store, size_t(tables.store_count));
    Json scenes = Json::array();  // scene s at index s - 1
    // The loop runs from scene 1 to kScenes, so tables.scenes[0] is not dumped.
    for (int s = 1; s <= kScenes; s++) scenes.push_back(words(tables.scenes[s]));
    t["scenes"] = std::move(scenes);
    t["objects"] = records(tables.objects, kObjects);
    t["last_script"] = tables.last_script;
    t["message_offset_bytes"] = tables.message_offset_bytes;
    t["stores"] = list(tables.stores, kStores * kStorePlaces);
    t["enemies"] = records(tables.enemies, std::size(tables.enemies));
    t["teams"] = records(tables.teams, std::size(tables.teams));
    Json roles = Json::array();
    // Each role's kRoleAttributes values lie consecutively, and each role becomes one row.
    for (int r = 0; r < kRoles; r++) roles.push_back(list(&tables.roles[kRoleAttributes * r], kRoleAttributes));
    t["roles"] = std::move(roles);
    t["magic"] = records(tables.magic, std::size(tables.magic));
    t["fields"] = records(tables.fields, std::size(tables.fields));
    t["learning"] = records(tables.learning, std::size(tables.learning));
    t["ui_sprites_size"] = tables.ui_sprites_size;
    t["hit_sprites_size"] = tables.hit_sprites_size;
    t["fighter_effects"] = records(tables.fighter_effects, std::size(tables.fighter_effects));
    t["enemy_positions"] = records(tables.enemy_positions, std::size(tables.enemy_positions));
    t["level_table"] = list(tables.level_table, 100);
    t["ball_size"] = tables.ball_size;
    Json words_text = Json::array();
    for (int n = 0; n < kWordsInFile; n++) words_text.push_back(word_text(n));
    t["words"] = std::move(words_text);
    return t;
}

Json working_json() {
    Json w;
    w["party"] = records(working.party, kPartySlots);
    w["trail"] = records(working.trail, kPartySlots);
    w["step_phase"] = step_phase;
    Json experience = Json::array();  // (kind, role): [points, level, count]
    // Each entry becomes a three-element array rather than an object.
    for (const Experience& e : working.experience) experience.push_back({e.points, e.level, e.count});
    w["experience"] = std::move(experience);
    w["poison"] = records(working.poison, std::size(working.poison));
    w["inventory"] = records(working.inventory, kInventory);
    // The current scene's objects as the scripts left them (the store gets
    // them back when the party leaves the scene).
    w["scene_objects"] =
        records(&buffers.scene_objects[1], size_t(std::clamp<int>(globals.scene_object_count, 0, kSceneObjectsMax)));
    w["effects"] = list(working.effects, std::size(working.effects));
    return w;
}

// What outlives a battle: its result and the actions the repeat command
// takes up in the next one.
Json battle() {
    Json b;
    b["in_battle"] = bool(globals.in_battle);
    b["result"] = battle_state.result;
    b["auto_mode"] = battle_state.auto_mode;
    b["previous_actions"] = records(battle_state.previous_actions, kBattleActions);
    return b;
}

}  // namespace

bool dump_state(const std::string& path) {
    Json j;
    j["world_frames"] = world_frames;
    j["clock_ms"] = zel::abi::zel_host_clock();
    j["pauses"] = pause_count;
    j["resumes"] = resume_count;
    j["direction_keys"] = list(direction_keys, 8);
    // The two step words are dumped together as an [x, y] pair.
    const int16_t step[2] = {party_step_x, party_step_y};
    j["party_step"] = list(step, 2);
    j["globals"] = globals_json();
    j["music"] = music_state();
    j["media_commands"] = media_commands();
    j["tables"] = tables_json();
    j["working"] = working_json();
    j["battle"] = battle();
    // Paths and names are bytes: what is no UTF-8 shows as U+FFFD.
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";

    // Binary mode writes the newline untranslated.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The file is closed even after a short write. Success needs both a full write and a clean
    // close, since buffered data is flushed at close.
    return std::fclose(f) == 0 && ok;
}

}  // namespace zel::game
