// Script operations on the party: its members and followers.
#include <algorithm>

#include "game/script/ops_party.h"
#include "game/shell/shell.h"

namespace zg {

namespace {

void op_set_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    W.party[0].role = int16_t(std::max<int>(a1, 1) - 1);
    G.party_last = 0;
    if (a2 > 0) {
        W.party[1].role = int16_t(a2 - 1);
        G.party_last = 1;
    }
    if (a3 > 0) {
        W.party[2].role = int16_t(a3 - 1);
        G.party_last = 2;
    }
    load_party_sprites();
    recompute_equipment();
    place_party();
}

void op_set_followers(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // The followers take the party records after the last member; there
    // are five records in all.
    int first = std::clamp<int>(G.party_last, 0, kPartySlots - 1) + 1;
    G.follower_count = 0;
    if (a1 > 0 && first < kPartySlots) {
        W.party[first].role = a1;
        G.follower_count = 1;
    }
    if (a2 > 0 && first + 1 < kPartySlots) {
        W.party[first + 1].role = a2;
        G.follower_count = 2;
    }
    if (G.follower_count > 0) {
        load_party_sprites();
        place_party();
    }
}

}  // namespace

const ScriptOpEntry party_ops[kPartyOps] = {
    {117, op_set_party}, {152, op_set_followers},
};

}  // namespace zg
