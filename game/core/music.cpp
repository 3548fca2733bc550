// Music and sound control. The command strings are sent exactly as the
// game has always sent them; the engine's media command service plays
// them. Their results are not looked at: a missing file is only silence.
#include "game/core/music.h"

#include "game/core/engine.h"
#include "game/core/state.h"

#include <cstring>
#include <string>

namespace zel::game {

MusicState music;

namespace {

// Every command goes with a reply buffer of 32 characters, 30 of them
// offered to the reply.
void send(const std::string& command, char* reply = nullptr) {
    char scratch[32];
    zel::abi::zel_mci_send(command.c_str(), reply ? reply : scratch, 30);
}

bool still_playing(const char* query) {
    char reply[32] = {};
    send(query, reply);
    return std::strncmp(reply, "playing", 7) == 0;
}

// A number as text with a leading blank when it is not negative.
std::string str(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

std::string cd_play_command(int track) { return "play cdtrack from" + str(track) + " to" + str(track + 1); }

}  // namespace

std::string midi_file_name(int n) {
    std::string folder(globals.game_folder, strnlen(globals.game_folder, sizeof globals.game_folder));
    while (!folder.empty() && (folder.back() == ' ' || folder.back() == '\0')) folder.pop_back();
    // A folder too long to be kept is the current directory, which it is.
    if (folder.empty()) folder = ".";
    return folder + "\\MUSICS\\" + (n > 9 ? "0" : "00") + std::to_string(n) + ".MID";
}

void play_music(int n, int loop) {
    if (!globals.sound_available) return;
    stop_midi();
    stop_cd();
    if (!globals.music_on || n <= 0 || n == 29) return;
    send("open " + midi_file_name(n) + " type sequencer alias midi");
    send("play midi");
    music.midi_loop = (loop & 1) != 0;
    music.midi_open = true;
    music.last_music_loop = int16_t(loop & 1);
    music.last_music = int16_t(n);
}

void stop_midi() {
    if (!globals.sound_available || !music.midi_open) return;
    music.midi_loop = false;
    music.midi_open = false;
    send("stop midi");
    send("close midi");
}

void play_cd_track(int track, int music_number, int loop) {
    if (!globals.sound_available) {
        play_music(music_number, loop);
        return;
    }
    stop_midi();
    stop_cd();
    if (!globals.music_on || track <= 0) return;
    send(cd_play_command(track));
    music.cd_loop = loop != 0;
    music.cd_playing = true;
    music.cd_track = int16_t(track);
}

void stop_cd() {
    if (!globals.sound_available || !music.cd_playing) return;
    music.cd_loop = false;
    music.cd_playing = false;
    music.cd_track = 0;
    send("stop cdtrack");
}

void close_cd() {
    if (!globals.sound_available) return;
    send("stop cdtrack");
    send("close cdtrack");
}

void keep_music_looping() {
    if (music.cd_playing && music.cd_loop && !still_playing("status cdtrack mode"))
        send(cd_play_command(music.cd_track));
    if (music.midi_open && music.midi_loop && !still_playing("status midi mode")) {
        send("seek midi to start");
        send("play midi");
    }
}

void pause_music() {
    if (music.midi_open) send("stop midi");
    if (music.cd_playing) send("stop cdtrack");
}

void resume_music() {
    if (music.midi_open) send("play midi");
    if (music.cd_playing) send(cd_play_command(music.cd_track));
}

void play_sound(int n, int keep) {
    if (globals.effects_available && globals.effects_on && n > 0) zel::abi::PlayDSound(n, keep);
}

void set_music_switch(int on) {
    globals.music_on = on != 0;
    if (globals.music_on) {
        play_music(music.last_music, music.last_music_loop);
    } else {
        stop_cd();
        stop_midi();
    }
}

void set_effects_switch(int on) { globals.effects_on = on != 0; }

}  // namespace zel::game
