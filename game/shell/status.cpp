// Status screens, the party status bar, the stat panel and the member
// choosers. Texts are words of the word list; digits, slashes, faces and
// pointers are sprites of the interface set.
#include "game/shell/status.h"

#include <algorithm>
#include <cstring>

#include "game/battle/state.h"
#include "game/script/dialogs.h"
#include "game/shell/archives.h"
#include "game/shell/engine.h"
#include "game/shell/items.h"
#include "game/shell/menus.h"
#include "game/shell/world.h"
#include "game/state.h"

namespace zg {

namespace {

// Interface sprites.
enum { kStatusPanel = 18, kSlash = 39, kLabelMark = 47, kSmallFace = 48, kMemberPointer = 67 };

// Keeps every loop over the party inside the party array: a G.party_last of -3 gives 0, so at
// least one member is drawn.
int party_last_slot() { return std::clamp<int>(G.party_last, 0, kPartySlots - 1); }

// Loads the interface sprites before every sprite drawn through it, so callers need not do so
// first.
void draw_ui(int n, int x, int y) {
    load_ui_sprites();
    put_ui_sprite(n, x, y, 0);
}

// Current over maximum: the value ending at (x, y), the slash, the maximum
// ending at (max_x, y + 6) in the small digits.
void draw_fraction(int x, int y, int slash_x, int max_x, int value, int maximum) {
    draw_digits(x, y, value, 0);
    draw_ui(kSlash, slash_x, y + 3);
    // The maximum is drawn 6 pixels lower in digit style 1, and the slash 3 pixels lower than the
    // value.
    draw_digits(max_x, y + 6, maximum, 1);
}

}  // namespace

// ---- the status screen ------------------------------------------------------------------

void show_status(int slot) {
    // The slot is clamped first, so any slot number shows some member's screen.
    int r = W.party[std::clamp(slot, 0, kPartySlots - 1)].role;
    read_picture(0);
    // Everything below draws into the picture buffer over the background, and appears only when
    // popscr copies it to the screen.
    draw_target = B.picture;

    const Experience& e = experience(0, r);
    draw_word(6, 8, 2, 0, 78);
    draw_digits(66, 8, e.points, 0);
    // The level table holds 16-bit entries, so it has kLevelTableBytes / 2 of them; a level
    // outside that shows 0 points needed.
    int16_t needed = in_range(e.level, kLevelTableBytes / 2) ? T.level_table[e.level] : int16_t(0);
    draw_digits(66, 18, needed, 1);

    draw_word(6, 34, 48, 0, 78);
    draw_digits(64, 38, role_attr(r, 6), 0);
    for (int j = 7; j <= 8; j++) {
        int y = j == 7 ? 58 : 80;
        draw_word(6, y - 1, 42 + j, 0, 78);
        // Rows at y 58 and 80 show attribute 9 over 7 and then 10 over 8, labelled by words 49 and
        // 50.
        draw_fraction(70, y, 74, 90, role_attr(r, j + 2), role_attr(r, j));
    }
    for (int j = 17; j <= 21; j++) {
        int y = 102 + 20 * (j - 17);
        draw_word(6, y - 4, j + 34, 0, 78);
        // Attributes 17 to 21 are shown with equipment included, 20 pixels apart from y 102 down
        // to 182, under words 51 to 55.
        draw_digits(70, y, effective_attribute(r, j), 0);
    }

    static const Point16 equipment_at[6] = {{190, 0}, {248, 40}, {252, 102}, {202, 134}, {142, 142}, {82, 126}};
    for (int k = 0; k < 6; k++) {
        // Attributes 11 to 16 hold the six equipped objects; zero or negative means the place is
        // empty and draws nothing.
        int16_t o = role_attr(r, 11 + k);
        if (o <= 0) continue;
        draw_ball_picture(equipment_at[k].x, equipment_at[k].y, object(o).w[0]);
        draw_word(equipment_at[k].x + 4, equipment_at[k].y + 42, o, 0, 189);
    }

    draw_portrait(155, 78, role_attr(r, 0));
    draw_word(110, 8, role_attr(r, 3), 0, 78);

    // At most four poisons with a colour; colourless ones are not named.
    int shown = 0;
    for (int s = 0; s < kPoisonSlots && shown < 4; s++) {
        int16_t p = poison_slot(s, slot).object;
        if (p <= 0 || object(p).w[1] <= 0) continue;
        // The poison's colour value plus 10 becomes the text colour, and each name shown moves the
        // next one 18 pixels down.
        draw_word(188, 60 + 18 * shown, p, 0, object(p).w[1] + 10);
        shown++;
    }

    eng::popscr(B.picture);
    draw_target = nullptr;
    // The battle keeps its scene picture in the screen backup.
    if (G.in_battle) std::memcpy(B.picture, B.screen_backup, kWorkBytes);
    wait_key();
}

void status_screens() {
    int slot = 0;
    while (slot >= 0 && slot <= party_last_slot()) {
        show_status(slot);
        if (G.last_key == 1) break;
        // Keys 3 and 5 go back one member and any other key goes forward; stepping past either end
        // of the party ends the screens, so key 3 on the first member leaves.
        slot += G.last_key == 3 || G.last_key == 5 ? -1 : 1;
    }
}

// ---- the status bar and the stat panel -------------------------------------------------

void draw_member_box(int x, int y, int role, int tint) {
    load_ui_sprites();
    // A nonzero tint draws the face in mode 2 with that tint; otherwise it is drawn plain.
    if (tint != 0)
        put_ui_sprite(kSmallFace + role, x - 3, y, 2, tint);
    else
        put_ui_sprite(kSmallFace + role, x - 3, y, 0);
    put_ui_sprite(kSlash, x + 47, y + 11, 0);
    put_ui_sprite(kSlash, x + 47, y + 27, 0);
    // The top row shows attribute 9 before the slash and 7 after it; the bottom row shows 10 and 8
    // in digit style 2.
    draw_digits(x + 64, y + 13, role_attr(role, 7), 0);
    draw_digits(x + 64, y + 29, role_attr(role, 8), 2);
    draw_digits(x + 42, y + 9, role_attr(role, 9), 0);
    draw_digits(x + 42, y + 25, role_attr(role, 10), 2);
}

void draw_party_status_bar() {
    // Members start further right in battle and are spaced 78 pixels apart.
    int x = G.in_battle ? 90 : 42;
    for (int j = 0; j <= party_last_slot(); j++, x += 78) {
        // Poisons by level, highest first.
        auto level = [&](int s) { return object(poison_slot(s, j).object).w[0]; };
        // This exchange sort swaps the member's poison slots in place, so the stored order changes
        // each time the bar is drawn.
        for (int i = 0; i < kPoisonSlots; i++)
            for (int k = i + 1; k < kPoisonSlots; k++)
                if (level(i) < level(k)) std::swap(poison_slot(i, j), poison_slot(k, j));
        int16_t& tint = fighter(j).poison_tint;
        tint = 0;
        // Scanning from the last slot to the first leaves the colour of the earliest coloured
        // poison, which after the sort is the highest level one.
        for (int s = kPoisonSlots - 1; s >= 0; s--) {
            int16_t p = poison_slot(s, j).object;
            if (p > 0 && object(p).w[1] > 0) tint = object(p).w[1];
        }
        int role = W.party[j].role;
        // An attribute 9 below 1 overrides any poison colour with tint 2.
        if (role_attr(role, 9) < 1) tint = 2;
        draw_ui(kStatusPanel, x, 165);
        draw_member_box(x, 160, role, tint);
        if (member_status(3, j) > 0) draw_word(x + 50, 160, 26, 0, 44);
        if (member_status(2, j) > 0) draw_word(x + 24, 186, 28, 0, 238);
        if (member_status(1, j) > 0) draw_word(x + 42, 178, 27, 0, 15);
        if (member_status(0, j) > 0) draw_word(x + 60, 182, 29, 0, 94);
    }
}

void draw_stat_panel(int x, int y, int role, int labels) {
    draw_digits(x + 58, y + 4, role_attr(role, 6), 0);
    for (int i = 0; i < 8; i++) {
        // With labels set, words 48 to 55 name the eight rows; otherwise each row gets only the
        // mark sprite.
        if (labels)
            draw_word(x, y + 18 * i, 48 + i, 0, 187);
        else
            draw_ui(kLabelMark, x + 16, y + 18 * i + 6);
    }
    for (int k = 0; k < 2; k++)
        draw_fraction(x + 58, y + 20 + 18 * k, x + 62, x + 78, role_attr(role, 9 + k), role_attr(role, 7 + k));
    for (int k = 0; k < 5; k++) draw_digits(x + 58, y + 58 + 18 * k, effective_attribute(role, 17 + k), 0);
}

// ---- choosing a member ------------------------------------------------------------------

int choose_member(int x, int y, int mask) {
    // With at most one member no menu is shown and slot 0 is returned.
    if (G.party_last <= 0) return 0;
    int last = party_last_slot();
    for (int i = 0; i <= last; i++) {
        int role = W.party[i].role;
        // Entries 0 onward hold each member's name word, and entries 100 onward whether bit `role`
        // of the mask is set; a role outside 0 to 15 is always disabled.
        B.menu_scratch[i] = role_attr(role, 3);
        B.menu_scratch[100 + i] = in_range(role, 16) && ((mask >> role) & 1);
    }
    return vertical_menu(0, x, y, 3, last + 1);
}

int choose_target_member() {
    save_screen();
    uint8_t* target = draw_target;
    int selection = 0, result;
    for (;;) {
        // Clamped at the top of every pass, so stepping below the first or past the last member
        // snaps back on the next drawing.
        selection = std::clamp(selection, 0, party_last_slot());
        // Each pass starts from the second backup, so the previous pointer is erased before the
        // new one is drawn.
        std::memcpy(B.picture, B.second_backup, kWorkBytes);
        draw_target = B.picture;
        draw_ui(kMemberPointer, 75 + 80 * selection, 158);
        // The caller's drawing target is put back before the picture is shown.
        draw_target = target;
        eng::popscr(B.picture);
        int key = wait_key();
        if (key == 1) {
            result = -1;
            break;
        }
        if (key == 2) {
            result = selection;
            break;
        }
        // Keys 5 and 6 move left and right; keys 1 and 2 cancel with -1 or confirm the selection,
        // and all others redraw.
        if (key == 5) selection--;
        if (key == 6) selection++;
    }
    restore_screen();
    return result;
}

}  // namespace zg
