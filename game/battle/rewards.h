// The rewards of a victory: money, and experience shared between the main
// level and seven attribute kinds by what each member did in the battle
// (the counts its actions kept), with the rises each brings.
#pragma once
#include <cstdint>
#include <string>

namespace zel::game {

// The money box; the reward goes into the purse.
void show_money(int32_t reward);
// The experience box, then each living member's share over the kinds.
void distribute_experience(int reward);
// `levels` main levels, one at a time, each shown on the stat panel
// before and after; with `restore`, HP and MP filled.
void raise_main_level(int role, int levels, bool restore);
// Experience kind k (1..7) rose: its attribute gains `gain`, and a box
// says so.
void raise_kind(int role, int kind, int gain);

// Word `word` of the word list without its trailing spaces and zero bytes.
std::string trimmed_word(int word);

}  // namespace zel::game
