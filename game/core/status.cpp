// Status screens, the party status bar, the stat panel and the member
// choosers. Texts are words of the word list; digits, slashes, faces and
// pointers are sprites of the interface set.
#include "game/core/status.h"

#include "game/core/archives.h"
#include "game/core/battle_state.h"
#include "game/core/dialogs.h"
#include "game/core/engine.h"
#include "game/core/items.h"
#include "game/core/menus.h"
#include "game/core/state.h"
#include "game/core/window.h"

#include <algorithm>
#include <cstring>

namespace zel::game {

namespace {

// Interface sprites.
enum { kStatusPanel = 18, kSlash = 39, kLabelMark = 47, kSmallFace = 48, kMemberPointer = 67 };

// Word-list words and colours of the screens.
constexpr int kWordExperience = 2, kWordLevel = 48, kWordMaxHp = 49, kWordAttack = 51;
constexpr int kWordSilenced = 26, kWordFrozen = 27, kWordAsleep = 28, kWordConfused = 29;
constexpr int kLabelColour = 78, kEquipmentColour = 189, kPanelLabelColour = 187;
constexpr int kPoisonColourBase = 10;  // a poison's word colour: its colour + 10
constexpr int kTintFallen = 2;         // the face of a fallen member
constexpr int kMaxPoisonsShown = 4;
constexpr int kAttributesShown = kAttrFlee - kAttrAttack + 1;  // attack .. flee
constexpr int kPanelLines = 8;                                 // level, HP, MP and the five above

// The status screen: digits end at the x given (draw_digits), words start there.
constexpr int kLabelX = 6, kValueX = 66, kExperienceY = 8, kNeededY = 18;
constexpr int kLevelY = 34, kLevelDigitsX = 64, kLevelDigitsY = 38;
constexpr int kHpY = 58, kMpY = 80, kFractionX = 70, kFractionSlashX = 74, kFractionMaxX = 90;
constexpr int kAttributeY = 102, kAttributeStep = 20, kAttributeWordUp = 4;
constexpr int kEquipmentNameDx = 4, kEquipmentNameDy = 42;
constexpr int kPortraitX = 155, kPortraitY = 78, kNameX = 110, kNameY = 8;
constexpr int kPoisonX = 188, kPoisonY = 60, kLineStep = 18;

// The member box of the status bar and the battle, from its (x, y).
constexpr int kFaceDx = -3, kSlashDx = 47, kHpSlashDy = 11, kMpSlashDy = 27;
constexpr int kMaxDx = 64, kHpMaxDy = 13, kMpMaxDy = 29, kNowDx = 42, kHpNowDy = 9, kMpNowDy = 25;

// The party status bar: a panel per member, and the status words on it.
constexpr int kBarX = 42, kBattleBarX = 90, kBarStep = 78, kPanelY = 165, kBoxY = 160;
struct StatusWord {
    int status, word, dx, y, colour;
};
constexpr StatusWord kStatusWords[] = {
    {kStatusSilenced, kWordSilenced, 50, 160, 44},
    {kStatusSleeping, kWordAsleep, 24, 186, 238},
    {kStatusFrozen, kWordFrozen, 42, 178, 15},
    {kStatusConfused, kWordConfused, 60, 182, 94},
};

// The stat panel, from its (x, y).
constexpr int kPanelValueDx = 58, kPanelLevelDy = 4, kPanelMarkDx = 16, kPanelMarkDy = 6;
constexpr int kPanelFractionDy = 20, kPanelSlashDx = 62, kPanelMaxDx = 78, kPanelAttributeDy = 58;

// The member pointer of choose_target_member.
constexpr int kPointerX = 75, kPointerStep = 80, kPointerY = 158;
constexpr int kChooserWidth = 3;

int party_last_slot() { return std::clamp<int>(globals.party_last, 0, kPartySlots - 1); }

void draw_ui(int n, int x, int y) {
    load_ui_sprites();
    put_ui_sprite(n, x, y, 0);
}

// Current over maximum: the value ending at (x, y), the slash, the maximum
// ending at (max_x, y + 6) in the small digits.
void draw_fraction(int x, int y, int slash_x, int max_x, int value, int maximum) {
    draw_digits(x, y, value, 0);
    constexpr int kSlashDy = 3, kMaxDy = 6;
    draw_ui(kSlash, slash_x, y + kSlashDy);
    draw_digits(max_x, y + kMaxDy, maximum, 1);
}

}  // namespace

// ---- the status screen ------------------------------------------------------------------

void show_status(int slot) {
    // The slot is clamped only to look up its role; the poison lookup further down uses `slot` as
    // given.
    int r = working.party[std::clamp(slot, 0, kPartySlots - 1)].role;
    // The screen is composed off-screen: picture 0 is read into the picture buffer, and every draw
    // below lands there until popscr shows it.
    read_picture(0);
    draw_target = buffers.picture;

    // The needed figure is the level table's entry at the role's experience level, or 0 when that
    // level falls outside the table's kLevelTableBytes / 2 entries.
    const Experience& e = experience(0, r);
    draw_word(kLabelX, kExperienceY, kWordExperience, 0, kLabelColour);
    draw_digits(kValueX, kExperienceY, e.points, 0);
    int16_t needed = in_range(e.level, kLevelTableBytes / 2) ? tables.level_table[e.level] : int16_t(0);
    draw_digits(kValueX, kNeededY, needed, 1);

    draw_word(kLabelX, kLevelY, kWordLevel, 0, kLabelColour);
    draw_digits(kLevelDigitsX, kLevelDigitsY, role_attr(r, kAttrLevel), 0);
    // Max HP is drawn on the row at y 58 and max MP on the row at y 80. The current value is read
    // at the same distance from kAttrHp as j lies from kAttrMaxHp, so the max MP row reads the
    // attribute after kAttrHp.
    for (int j = kAttrMaxHp; j <= kAttrMaxMp; j++) {
        int y = j == kAttrMaxHp ? kHpY : kMpY;
        draw_word(kLabelX, y - 1, kWordMaxHp + (j - kAttrMaxHp), 0, kLabelColour);
        draw_fraction(kFractionX, y, kFractionSlashX, kFractionMaxX, role_attr(r, j + (kAttrHp - kAttrMaxHp)),
                      role_attr(r, j));
    }
    // The attributes from attack to flee go one per 20 pixels from y 102. The word sits 4 pixels
    // above the value, and each value includes equipment effects.
    for (int j = kAttrAttack; j <= kAttrFlee; j++) {
        int y = kAttributeY + kAttributeStep * (j - kAttrAttack);
        draw_word(kLabelX, y - kAttributeWordUp, kWordAttack + (j - kAttrAttack), 0, kLabelColour);
        draw_digits(kFractionX, y, effective_attribute(r, j), 0);
    }

    // There is one position for each equipment attribute, in order from kAttrEquipFirst.
    static const Point16 equipment_at[6] = {{190, 0}, {248, 40}, {252, 102}, {202, 134}, {142, 142}, {82, 126}};
    for (int k = 0; k <= kAttrEquipLast - kAttrEquipFirst; k++) {
        int16_t o = role_attr(r, kAttrEquipFirst + k);
        // An empty equipment slot holds 0 or less and draws nothing. Otherwise the object's first
        // word picks its ball picture, and the object number itself is the word-list index of its
        // name.
        if (o <= 0) continue;
        draw_ball_picture(equipment_at[k].x, equipment_at[k].y, object(o).w[0]);
        draw_word(equipment_at[k].x + kEquipmentNameDx, equipment_at[k].y + kEquipmentNameDy, o, 0, kEquipmentColour);
    }

    draw_portrait(kPortraitX, kPortraitY, role_attr(r, kAttrPortrait));
    draw_word(kNameX, kNameY, role_attr(r, kAttrName), 0, kLabelColour);

    // At most four poisons with a colour; colourless ones are not named.
    int shown = 0;
    // Slots are scanned in order, and the scan stops once four poisons are shown or the slots run
    // out.
    for (int s = 0; s < kPoisonSlots && shown < kMaxPoisonsShown; s++) {
        int16_t p = poison_slot(s, slot).object;
        if (p <= 0 || object(p).w[1] <= 0) continue;
        draw_word(kPoisonX, kPoisonY + kLineStep * shown, p, 0, object(p).w[1] + kPoisonColourBase);
        shown++;
    }

    // After the picture is shown, drawing goes back to the default target.
    zel::abi::popscr(buffers.picture);
    draw_target = nullptr;
    // The battle keeps its scene picture in the screen backup.
    if (globals.in_battle) std::memcpy(buffers.picture, buffers.screen_backup, kWorkBytes);
    // The key is left in globals.last_key, which status_screens reads to step or leave.
    wait_key();
}

void status_screens() {
    int slot = 0;
    // The loop ends when the slot steps outside 0 .. last. With party_last 2, right on slot 2
    // gives 3 and leaves, and up on slot 0 gives -1 and leaves.
    while (slot >= 0 && slot <= party_last_slot()) {
        show_status(slot);
        if (globals.last_key == kKeyCancel) break;
        // Every key other than cancel, up or left moves forward one member.
        slot += globals.last_key == kKeyUp || globals.last_key == kKeyLeft ? -1 : 1;
    }
}

// ---- the status bar and the stat panel -------------------------------------------------

void draw_member_box(int x, int y, int role, int tint) {
    load_ui_sprites();
    // The small face is sprite kSmallFace + role. A non-zero tint draws it tinted with that
    // colour, either a poison's colour or kTintFallen.
    if (tint != 0) put_ui_sprite(kSmallFace + role, x + kFaceDx, y, kPutTinted, tint);
    else put_ui_sprite(kSmallFace + role, x + kFaceDx, y, kPutOpaque);
    put_ui_sprite(kSlash, x + kSlashDx, y + kHpSlashDy, kPutOpaque);
    put_ui_sprite(kSlash, x + kSlashDx, y + kMpSlashDy, kPutOpaque);
    // The maxima and current values end at fixed x offsets. HP uses digit style 0 and MP uses
    // style 2.
    draw_digits(x + kMaxDx, y + kHpMaxDy, role_attr(role, kAttrMaxHp), 0);
    draw_digits(x + kMaxDx, y + kMpMaxDy, role_attr(role, kAttrMaxMp), 2);
    draw_digits(x + kNowDx, y + kHpNowDy, role_attr(role, kAttrHp), 0);
    draw_digits(x + kNowDx, y + kMpNowDy, role_attr(role, kAttrMp), 2);
}

void draw_party_status_bar() {
    // Panels step 78 pixels from x 90 in battle and from x 42 elsewhere. On the map, slot 2 starts
    // at 42 + 156 = 198.
    int x = globals.in_battle ? kBattleBarX : kBarX;
    for (int j = 0; j <= party_last_slot(); j++, x += kBarStep) {
        // Poisons by level, highest first.
        auto level = [&](int s) { return object(poison_slot(s, j).object).w[0]; };
        // An in-place exchange sort orders this member's poison slots by the first word of each
        // poison object, highest first. Later readers of the slots see that order.
        for (int i = 0; i < kPoisonSlots; i++)
            for (int k = i + 1; k < kPoisonSlots; k++)
                if (level(i) < level(k)) std::swap(poison_slot(i, j), poison_slot(k, j));
        // The tint is kept in the fighter record, so it persists after the bar is drawn.
        int16_t& tint = fighter(j).poison_tint;
        tint = 0;
        // Scanning from the last slot down means the final write comes from the earliest coloured
        // slot. The highest-level poison that has a colour therefore sets the tint.
        for (int s = kPoisonSlots - 1; s >= 0; s--) {
            int16_t p = poison_slot(s, j).object;
            if (p > 0 && object(p).w[1] > 0) tint = object(p).w[1];
        }
        int role = working.party[j].role;
        // A member with HP below 1 gets the fallen tint in place of any poison tint.
        if (role_attr(role, kAttrHp) < 1) tint = kTintFallen;
        draw_ui(kStatusPanel, x, kPanelY);
        draw_member_box(x, kBoxY, role, tint);
        // Each status is tested on its own, so several words can appear on one panel.
        for (const StatusWord& w : kStatusWords)
            if (member_status(w.status, j) > 0) draw_word(x + w.dx, w.y, w.word, 0, w.colour);
    }
}

void draw_stat_panel(int x, int y, int role, int labels) {
    // The level digits sit 4 pixels below the top line. Eight lines run 18 pixels apart, each
    // carrying either word kWordLevel + i or a small mark sprite.
    draw_digits(x + kPanelValueDx, y + kPanelLevelDy, role_attr(role, kAttrLevel), 0);
    for (int i = 0; i < kPanelLines; i++) {
        if (labels) draw_word(x, y + kLineStep * i, kWordLevel + i, 0, kPanelLabelColour);
        else draw_ui(kLabelMark, x + kPanelMarkDx, y + kLineStep * i + kPanelMarkDy);
    }
    // k = 0 draws HP over max HP at y + 20, and k = 1 draws MP at y + 38. This relies on MP
    // following HP, and max MP following max HP, in the attribute order.
    for (int k = 0; k < 2; k++)
        draw_fraction(x + kPanelValueDx, y + kPanelFractionDy + kLineStep * k, x + kPanelSlashDx, x + kPanelMaxDx,
                      role_attr(role, kAttrHp + k), role_attr(role, kAttrMaxHp + k));
    // The attribute values start at y + 58 and step 18, matching the label lines from the fourth
    // one on.
    for (int k = 0; k < kAttributesShown; k++)
        draw_digits(x + kPanelValueDx, y + kPanelAttributeDy + kLineStep * k,
                    effective_attribute(role, kAttrAttack + k), 0);
}

// ---- choosing a member ------------------------------------------------------------------

int choose_member(int x, int y, int mask) {
    // With party_last 0 or less, slot 0 is returned and no menu is shown.
    if (globals.party_last <= 0) return 0;
    int last = party_last_slot();
    for (int i = 0; i <= last; i++) {
        int role = working.party[i].role;
        // The first kMenuItemsMax scratch entries hold the name words, and the entries after them
        // hold each item's enabled flag.
        buffers.menu_scratch[i] = role_attr(role, kAttrName);
        // A member is enabled only if its role is 0 to 15 and that bit of mask is set. For
        // example, mask 5 enables roles 0 and 2, and roles of 16 or more are never enabled.
        buffers.menu_scratch[kMenuItemsMax + i] = in_range(role, 16) && ((mask >> role) & 1);
    }
    return vertical_menu(0, x, y, kChooserWidth, last + 1);
}

int choose_target_member() {
    // Each pass rebuilds the picture from second_backup and draws the pointer on it, so the
    // previous pointer position is wiped.
    save_screen();
    // The caller's draw target is kept and put back right after the pointer is drawn.
    uint8_t* target = draw_target;
    int selection = 0, result;
    for (;;) {
        // Clamping at the top of each pass keeps the pointer on the party: left on slot 0 stays at
        // 0.
        selection = std::clamp(selection, 0, party_last_slot());
        std::memcpy(buffers.picture, buffers.second_backup, kWorkBytes);
        draw_target = buffers.picture;
        draw_ui(kMemberPointer, kPointerX + kPointerStep * selection, kPointerY);
        draw_target = target;
        zel::abi::popscr(buffers.picture);
        int key = wait_key();
        // Cancel gives -1 and confirm gives the slot. Keys other than cancel, confirm, left and
        // right only redraw.
        if (key == kKeyCancel) {
            result = -1;
            break;
        }
        if (key == kKeyConfirm) {
            result = selection;
            break;
        }
        if (key == kKeyLeft) selection--;
        if (key == kKeyRight) selection++;
    }
    restore_screen();
    return result;
}

}  // namespace zel::game
