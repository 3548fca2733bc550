// Music and sound control: MIDI music from the MUSICS folder and tracks of
// the game CD, both driven by media command strings, the once-a-second
// looping, pausing with the window, the system menu's switches, and the one
// gate every sound effect passes.
//
// The switches sound_available, effects_available, music_on and effects_on
// live in the shared globals (G); the rest of the state is this module's.
#pragma once
#include <cstdint>
#include <string>

namespace zel::game {

struct MusicState {
    bool midi_open;   // a MIDI file is open under the alias midi
    bool midi_loop;   // ...and is restarted when it ends
    bool cd_playing;  // a CD track was started and not stopped
    bool cd_loop;
    int16_t cd_track;    // the CD track last started
    int16_t last_music;  // the MIDI music last started, for the music switch
    int16_t last_music_loop;
};
extern MusicState music;

// MIDI music n, looping when loop is odd. 29, 0 and below are silence.
void play_music(int n, int loop);
// CD track `track` (from scripts), or MIDI music `music_number` where there
// is no CD audio.
void play_cd_track(int track, int music_number, int loop);
void stop_midi();
void stop_cd();
void close_cd();
// The window timer's duty: restart looping music that has ended.
void keep_music_looping();
void pause_music();
void resume_music();
// Sound effect n, when effects are available and switched on.
void play_sound(int n, int keep);
void set_music_switch(int on);
void set_effects_switch(int on);

// The file of MIDI music n: the game folder, then \MUSICS\ and the number.
std::string midi_file_name(int n);

}  // namespace zel::game
