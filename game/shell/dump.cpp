// The state dump of --dump-state: the game's state as JSON, so that tests
// of scripted runs can check what a run did.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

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

struct Json {
    std::string out;
    bool first = true;

    void sep() {
        if (!first) out += ',';
        first = false;
    }
    void key(const char* k) {
        sep();
        out += '"';
        out += k;
        out += "\":";
        first = true;
    }
    void open(char c) {
        sep();
        out += c;
        first = true;
    }
    void open(const char* k, char c) {
        key(k);
        out += c;
        first = true;
    }
    void close(char c) {
        out += c;
        first = false;
    }
    void num(long long v) {
        sep();
        out += std::to_string(v);
    }
    void num(const char* k, long long v) {
        key(k);
        num(v);
    }
    void boolean(const char* k, bool v) {
        key(k);
        sep();
        out += v ? "true" : "false";
    }
    void str(const std::string& s) {
        sep();
        out += '"';
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += char(c);
            } else if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
        out += '"';
    }
    void str(const char* k, const std::string& s) {
        key(k);
        str(s);
    }
    template <class Int>
    void list(const char* k, const Int* v, size_t n) {
        if (k)
            open(k, '[');
        else
            open('[');
        for (size_t i = 0; i < n; i++) num(v[i]);
        close(']');
    }
};

// A record of int16 words as a list.
template <class Record>
void words(Json& j, const Record& r) {
    int16_t w[sizeof(Record) / 2];
    std::memcpy(w, &r, sizeof w);
    j.open('[');
    for (int16_t v : w) j.num(v);
    j.close(']');
}

template <class Record>
void records(Json& j, const char* k, const Record* r, size_t n) {
    j.open(k, '[');
    for (size_t i = 0; i < n; i++) words(j, r[i]);
    j.close(']');
}

std::string word_text(int n) {
    const char* w = T.words[n];
    size_t len = strnlen(w, kWordBytes);
    std::string raw(w, len);
    // Words are padded with spaces or zeros.
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.pop_back();
    return zc::decode_text(O.codepage, raw);
}

}  // namespace

bool dump_state(const std::string& path) {
    Json j;
    j.open('{');
    j.num("world_frames", world_frames);
    j.num("clock_ms", eng::zel_host_clock());
    j.num("pauses", pause_count);
    j.num("resumes", resume_count);
    j.list("direction_keys", direction_keys, 8);
    const int16_t step[2] = {party_step_x, party_step_y};
    j.list("party_step", step, 2);

    j.open("globals", '{');
    j.num("current_scene", G.current_scene);
    j.num("next_scene", G.next_scene);
    j.num("loaded_map", G.loaded_map);
    j.num("viewport_x", G.viewport_x);
    j.num("viewport_y", G.viewport_y);
    j.num("party_x", G.party_x);
    j.num("party_y", G.party_y);
    j.num("party_screen_x", G.party_screen_x);
    j.num("party_screen_y", G.party_screen_y);
    j.num("party_direction", G.party_direction);
    j.num("party_layer", G.party_layer);
    j.num("party_last", G.party_last);
    j.num("follower_count", G.follower_count);
    j.num("scene_object_count", G.scene_object_count);
    j.num("money", G.money);
    j.num("night", G.night);
    j.num("scene_music", G.scene_music);
    j.num("battle_music", G.battle_music);
    j.num("battle_field", G.battle_field);
    j.num("wave_level", G.wave_level);
    j.num("wave_speed", G.wave_speed);
    j.num("collect_value", G.collect_value);
    j.num("chase_factor", G.chase_factor);
    j.num("chase_frames", G.chase_frames);
    j.num("reload_flags", G.reload_flags);
    j.num("last_key", G.last_key);
    j.boolean("screen_faded", G.screen_faded);
    j.boolean("display_up", G.display_up);
    j.boolean("paused", G.paused);
    j.str("game_folder", G.game_folder);
    j.num("frame_parity", G.frame_parity);
    j.num("char_delay", G.char_delay);
    j.boolean("sound_available", G.sound_available);
    j.boolean("music_on", G.music_on);
    j.boolean("effects_on", G.effects_on);
    j.num("save_counter", save_counter);
    j.num("current_slot", current_slot);
    j.num("loaded_counter", loaded_counter);
    j.str("save_folder", save_folder);
    j.close('}');

    j.open("music", '{');
    j.boolean("midi_open", music.midi_open);
    j.boolean("midi_loop", music.midi_loop);
    j.boolean("cd_playing", music.cd_playing);
    j.boolean("cd_loop", music.cd_loop);
    j.num("cd_track", music.cd_track);
    j.num("last_music", music.last_music);
    j.num("last_music_loop", music.last_music_loop);
    j.close('}');
    // The media commands sent in this run, oldest first.
    {
        std::string log(size_t(eng::zel_mci_log(nullptr, 0, 0)) + 1, '\0');
        eng::zel_mci_log(log.data(), int32_t(log.size()), 0);
        j.open("media_commands", '[');
        size_t at = 0;
        for (size_t nl; (nl = log.find('\n', at)) != std::string::npos; at = nl + 1) j.str(log.substr(at, nl - at));
        j.close(']');
    }

    j.open("tables", '{');
    j.num("store_count", T.store_count);
    records(j, "store", T.store, size_t(T.store_count));
    j.open("scenes", '[');  // scene s at index s - 1
    for (int s = 1; s <= kScenes; s++) words(j, T.scenes[s]);
    j.close(']');
    records(j, "objects", T.objects, kObjects);
    j.num("last_script", T.last_script);
    j.num("message_offset_bytes", T.message_offset_bytes);
    j.list("stores", T.stores, kStores * kStorePlaces);
    records(j, "enemies", T.enemies, std::size(T.enemies));
    records(j, "teams", T.teams, std::size(T.teams));
    j.open("roles", '[');
    for (int r = 0; r < kRoles; r++) j.list(nullptr, &T.roles[kRoleAttributes * r], kRoleAttributes);
    j.close(']');
    records(j, "magic", T.magic, std::size(T.magic));
    records(j, "fields", T.fields, std::size(T.fields));
    records(j, "learning", T.learning, std::size(T.learning));
    j.num("ui_sprites_size", T.ui_sprites_size);
    j.num("hit_sprites_size", T.hit_sprites_size);
    records(j, "fighter_effects", T.fighter_effects, std::size(T.fighter_effects));
    records(j, "enemy_positions", T.enemy_positions, std::size(T.enemy_positions));
    j.list("level_table", T.level_table, 100);
    j.num("ball_size", T.ball_size);
    j.open("words", '[');
    for (int n = 0; n < kWordsInFile; n++) j.str(word_text(n));
    j.close(']');
    j.close('}');

    j.open("working", '{');
    records(j, "party", W.party, kPartySlots);
    records(j, "trail", W.trail, kPartySlots);
    j.num("step_phase", step_phase);
    j.open("experience", '[');  // (kind, role): [points, level, count]
    for (const Experience& e : W.experience) {
        j.open('[');
        j.num(e.points);
        j.num(e.level);
        j.num(e.count);
        j.close(']');
    }
    j.close(']');
    records(j, "poison", W.poison, std::size(W.poison));
    records(j, "inventory", W.inventory, kInventory);
    // The current scene's objects as the scripts left them (the store gets
    // them back when the party leaves the scene).
    records(j, "scene_objects", &B.scene_objects[1], size_t(std::clamp<int>(G.scene_object_count, 0, kSceneObjectsMax)));
    j.list("effects", W.effects, std::size(W.effects));
    j.close('}');

    // What outlives a battle: its result and the actions the repeat
    // command takes up in the next one.
    j.open("battle", '{');
    j.boolean("in_battle", G.in_battle);
    j.num("result", BT.result);
    j.num("auto_mode", BT.auto_mode);
    records(j, "previous_actions", BT.previous_actions, kBattleActions);
    j.close('}');
    j.close('}');
    j.out += '\n';

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(j.out.data(), 1, j.out.size(), f) == j.out.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace zg
