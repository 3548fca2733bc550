// The rewards of a victory: money, and experience shared by what each
// member did.
#pragma once
#include <cstdint>

namespace zg {

// The money box; the reward goes into the purse.
void show_money(int32_t reward);
// The experience box, then each living member's share.
void distribute_experience(int reward);

}  // namespace zg
