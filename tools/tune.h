// Tunes written as text, compiled into Standard MIDI Files: how the demo's
// music is written, and a quick way for anyone to make a MIDI file.
//
//   # a comment to the end of the line (a # inside a word is a sharp)
//   tempo 96                 quarter notes a minute (before the first part)
//   part melody flute        a part: a name and an instrument, a General MIDI
//                            program (1..128) or one of the names in
//                            tune_instruments(); "drums" plays the percussion
//                            channel
//   volume 90                the part's loudness, 0..127
//   E4/8 G4 A4/4. r/8        notes: a letter, # or b, an octave (C4 is middle
//                            C); /1 /2 /4 /8 /16 /32 a length (kept until the
//                            next one), "." half as long again; r is a rest
//   [C4 E4 G4]/2             a chord
//   pp p mp mf f ff          loudness of the notes that follow
//   repeat 4 { ... }         the notes in braces, that many times
//   |                        a bar line, for the reader only
//
// In a drums part a note is a drum: kick, snare, rim, clap, hat, pedalhat,
// openhat, crash, ride, tom1..tom3, shaker, tambourine, triangle, or nN for
// GM key N.
//
// Every part starts at the beginning; each becomes a track of its own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zel::tools {

// Compiles `text` (named `name` in errors, which read "name:line: why").
// False with at least one error when the tune cannot be compiled.
bool compile_tune(const std::string& text, const std::string& name, std::vector<uint8_t>& smf,
                  std::vector<std::string>& errors);

// The instrument names a part may use, with their program numbers (1..128).
struct TuneInstrument {
    const char* name;
    int program;
};
const std::vector<TuneInstrument>& tune_instruments();

}  // namespace zel::tools
