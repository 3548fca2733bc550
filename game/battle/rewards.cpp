// Victory rewards. Seam: each member's share of the experience, the kind
// and level rises (battle rewards).
#include "game/battle/rewards.h"

#include "game/script/dialogs.h"
#include "game/shell/menus.h"
#include "game/shell/world.h"
#include "game/state.h"

namespace zg {

void show_money(int32_t reward) {
    draw_box(60, 100, 10, 1);
    draw_word(70, 110, 9, 1, 0);
    draw_word(194, 110, 10, 1, 0);
    draw_number(148, 114, reward, 6);
    G.money += reward;
}

void distribute_experience(int reward) {
    draw_box(76, 60, 8, 1);
    draw_word(90, 70, 30, 1, 0);
    draw_digits(200, 75, reward, 0);
    wait_key_or_ticks(310);
}

}  // namespace zg
