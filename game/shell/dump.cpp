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

namespace zg {

namespace {

using Json = nlohmann::ordered_json;

template <class Int>
Json list(const Int* v, size_t n) {
    Json out = Json::array();
    for (size_t i = 0; i < n; i++) out.push_back(v[i]);
    return out;
}

// A record of int16 words as a list.
template <class Record>
Json words(const Record& r) {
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

std::string word_text(int n) {
    const char* w = T.words[n];
    size_t len = strnlen(w, kWordBytes);
    std::string raw(w, len);
    // Words are padded with spaces or zeros.
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.pop_back();
    return zc::decode_text(O.codepage, raw);
}

Json globals() {
    Json g;
    g["current_scene"] = G.current_scene;
    g["next_scene"] = G.next_scene;
    g["loaded_map"] = G.loaded_map;
    g["viewport_x"] = G.viewport_x;
    g["viewport_y"] = G.viewport_y;
    g["party_x"] = G.party_x;
    g["party_y"] = G.party_y;
    g["party_screen_x"] = G.party_screen_x;
    g["party_screen_y"] = G.party_screen_y;
    g["party_direction"] = G.party_direction;
    g["party_layer"] = G.party_layer;
    g["party_last"] = G.party_last;
    g["follower_count"] = G.follower_count;
    g["scene_object_count"] = G.scene_object_count;
    g["money"] = G.money;
    g["night"] = G.night;
    g["scene_music"] = G.scene_music;
    g["battle_music"] = G.battle_music;
    g["battle_field"] = G.battle_field;
    g["wave_level"] = G.wave_level;
    g["wave_speed"] = G.wave_speed;
    g["collect_value"] = G.collect_value;
    g["chase_factor"] = G.chase_factor;
    g["chase_frames"] = G.chase_frames;
    g["reload_flags"] = G.reload_flags;
    g["last_key"] = G.last_key;
    g["screen_faded"] = bool(G.screen_faded);
    g["display_up"] = bool(G.display_up);
    g["paused"] = bool(G.paused);
    g["game_folder"] = std::string(G.game_folder, strnlen(G.game_folder, sizeof G.game_folder));
    g["frame_parity"] = G.frame_parity;
    g["char_delay"] = G.char_delay;
    g["sound_available"] = bool(G.sound_available);
    g["music_on"] = bool(G.music_on);
    g["effects_on"] = bool(G.effects_on);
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
    std::string log(size_t(eng::zel_mci_log(nullptr, 0, 0)) + 1, '\0');
    eng::zel_mci_log(log.data(), int32_t(log.size()), 0);
    Json out = Json::array();
    size_t at = 0;
    for (size_t nl; (nl = log.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(log.substr(at, nl - at));
    return out;
}

Json tables() {
    Json t;
    t["store_count"] = T.store_count;
    t["store"] = records(T.store, size_t(T.store_count));
    Json scenes = Json::array();  // scene s at index s - 1
    for (int s = 1; s <= kScenes; s++) scenes.push_back(words(T.scenes[s]));
    t["scenes"] = std::move(scenes);
    t["objects"] = records(T.objects, kObjects);
    t["last_script"] = T.last_script;
    t["message_offset_bytes"] = T.message_offset_bytes;
    t["stores"] = list(T.stores, kStores * kStorePlaces);
    t["enemies"] = records(T.enemies, std::size(T.enemies));
    t["teams"] = records(T.teams, std::size(T.teams));
    Json roles = Json::array();
    for (int r = 0; r < kRoles; r++) roles.push_back(list(&T.roles[kRoleAttributes * r], kRoleAttributes));
    t["roles"] = std::move(roles);
    t["magic"] = records(T.magic, std::size(T.magic));
    t["fields"] = records(T.fields, std::size(T.fields));
    t["learning"] = records(T.learning, std::size(T.learning));
    t["ui_sprites_size"] = T.ui_sprites_size;
    t["hit_sprites_size"] = T.hit_sprites_size;
    t["fighter_effects"] = records(T.fighter_effects, std::size(T.fighter_effects));
    t["enemy_positions"] = records(T.enemy_positions, std::size(T.enemy_positions));
    t["level_table"] = list(T.level_table, 100);
    t["ball_size"] = T.ball_size;
    Json words_text = Json::array();
    for (int n = 0; n < kWordsInFile; n++) words_text.push_back(word_text(n));
    t["words"] = std::move(words_text);
    return t;
}

Json working() {
    Json w;
    w["party"] = records(W.party, kPartySlots);
    w["trail"] = records(W.trail, kPartySlots);
    w["step_phase"] = step_phase;
    Json experience = Json::array();  // (kind, role): [points, level, count]
    for (const Experience& e : W.experience) experience.push_back({e.points, e.level, e.count});
    w["experience"] = std::move(experience);
    w["poison"] = records(W.poison, std::size(W.poison));
    w["inventory"] = records(W.inventory, kInventory);
    // The current scene's objects as the scripts left them (the store gets
    // them back when the party leaves the scene).
    w["scene_objects"] = records(&B.scene_objects[1], size_t(std::clamp<int>(G.scene_object_count, 0, kSceneObjectsMax)));
    w["effects"] = list(W.effects, std::size(W.effects));
    return w;
}

// What outlives a battle: its result and the actions the repeat command
// takes up in the next one.
Json battle() {
    Json b;
    b["in_battle"] = bool(G.in_battle);
    b["result"] = BT.result;
    b["auto_mode"] = BT.auto_mode;
    b["previous_actions"] = records(BT.previous_actions, kBattleActions);
    return b;
}

}  // namespace

bool dump_state(const std::string& path) {
    Json j;
    j["world_frames"] = world_frames;
    j["clock_ms"] = eng::zel_host_clock();
    j["pauses"] = pause_count;
    j["resumes"] = resume_count;
    j["direction_keys"] = list(direction_keys, 8);
    const int16_t step[2] = {party_step_x, party_step_y};
    j["party_step"] = list(step, 2);
    j["globals"] = globals();
    j["music"] = music_state();
    j["media_commands"] = media_commands();
    j["tables"] = tables();
    j["working"] = working();
    j["battle"] = battle();
    // Paths and names are bytes: what is no UTF-8 shows as U+FFFD.
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace zg
