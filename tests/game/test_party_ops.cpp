// The party operations as scripts run them: what each changes, when it
// jumps and what it reports in script_succeeded.
#include "game/core/battle_state.h"
#include "game/core/items.h"
#include "script_fixture.h"

using namespace zel::game;

namespace {

// Each test loads its own script, whose first line is a bare stop, and plays it from labels,
// checking roles, money and inventory in the shared world.
class PartyOps : public ScriptWorld {
  protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        // Two members: slot 0 plays role 0 and slot 1 plays role 2, so a test can tell a member's
        // slot from its role.
        globals.party_last = 1;
        working.party[0].role = 0;
        working.party[1].role = 2;
        for (int r : {0, 2}) {
            // Attribute 9 is filled up to attribute 7 and attribute 10 up to attribute 8; the
            // healing test shows these act as the caps, so HP starts at 50 of 95 and MP at 10 of
            // 30.
            role_attr(r, 7) = 95, role_attr(r, 9) = 50;
            role_attr(r, 8) = 30, role_attr(r, 10) = 10;
        }
        // Several tests use money as a marker: a jump target adds 1, so 41 or 42 shows how many
        // jumps were taken.
        globals.money = 40;
    }
    // Runs the script at the label for party slot `member`; the address it
    // stopped at tells which way it went.
    uint16_t play(const std::string& label, int16_t member = 0) {
        // Cleared before each run, so a 0 after it means this run reported nothing and is not left
        // over from the one before.
        script_succeeded = 0;
        return run(at(label), member);
    }
};

}  // namespace

TEST_F(PartyOps, HealingReportsWhetherAnyoneHealed) {
    load(R"(
        stop
    heal:
        add_hp 0, 30
        stop
    heal_all:
        add_hp 1, 30
        stop
    both:
        add_hp_mp 0, 500
        stop
    )");
    role_attr(0, 9) = 0;  // fallen
    // Member 0's role has 0 HP, and a single-member heal skips a fallen member.
    play("heal");
    EXPECT_EQ(script_succeeded, 0) << "nobody changed: the item is not used up";
    EXPECT_EQ(role_attr(0, 9), 0);
    play("heal_all");
    // With the all flag, role 2 goes from 50 to 80 while role 0 stays fallen; one healed member is
    // enough for -1.
    EXPECT_EQ(script_succeeded, -1);
    EXPECT_EQ(role_attr(0, 9), 0);
    EXPECT_EQ(role_attr(2, 9), 80);
    play("both", 1);
    EXPECT_EQ(script_succeeded, -1);
    // 500 is cut at each cap: HP 80 to 95 and MP 10 to 30.
    EXPECT_EQ(role_attr(2, 9), 95);
    EXPECT_EQ(role_attr(2, 10), 30);
}

TEST_F(PartyOps, MoneyThatIsNotThereJumpsAndKeepsWhatThereIs) {
    load(R"(
        stop
    pay:
        add_money -50, poor
        add_money 1000, 0
        stop
    poor:
        add_money 7, 0
        stop
    halve:
        halve_money
        stop
    )");
    // 40 cannot pay 50, so the run jumps to poor, the 40 is kept and 7 is added there, giving 47.
    play("pay");
    EXPECT_EQ(globals.money, 47);
    globals.money = 60;
    // From 60 the 50 is paid, leaving 10, then the next line adds 1000, giving 1010.
    play("pay");
    EXPECT_EQ(globals.money, 1010);
    globals.money = 5;
    // Halving rounds down: 5 becomes 2.
    play("halve");
    EXPECT_EQ(globals.money, 2);
}

TEST_F(PartyOps, ItemsAreCompactedBeforeAddingAndTakenAsFarAsTheyGo) {
    load(R"(
        stop
    add:
        add_item 70, 5
        stop
    add_none:
        add_item 71, 0
        stop
    take:
        remove_item 70, 150, lacking
        stop
    lacking:
        add_money 1, 0
        stop
    take_all:
        remove_item 70, 150, 0
        stop
    few:
        jump_if_few_items 70, 3, lacking
        stop
    )");
    // The stack sits in slot 4 above the 99 limit, so the test can see it moved to slot 0 and cut.
    working.inventory[4] = {70, 150, 0};
    play("add");
    // Compaction first cuts to 99, then 5 are added: above 99 until the next.
    EXPECT_EQ(working.inventory[0].object, 70);
    EXPECT_EQ(working.inventory[0].amount, 104);
    play("add_none");  // at least one; and the next compaction cut the 104
    EXPECT_EQ(working.inventory[1].object, 71);
    EXPECT_EQ(working.inventory[1].amount, 1);
    EXPECT_EQ(working.inventory[0].amount, 99);
    play("take");  // 150 wanted, 99 held: jump, nothing taken
    // The jump to lacking adds 1 to the 40.
    EXPECT_EQ(globals.money, 41);
    EXPECT_EQ(working.inventory[0].amount, 99);
    play("take_all");  // no address: what there is goes
    EXPECT_EQ(working.inventory[0].amount, 0);
    EXPECT_EQ(globals.money, 41);
    working.inventory[0] = {70, 2, 0};
    // Two held is fewer than three, so the run jumps and money goes from 41 to 42.
    play("few");
    EXPECT_EQ(globals.money, 42);
    role_attr(2, 13) = 70;  // a worn one counts too
    play("few");
    // Two held plus one worn by role 2 makes three, which is not fewer than three: no jump.
    EXPECT_EQ(globals.money, 42);
}

TEST_F(PartyOps, RevivalRaisesTheFallenOnly) {
    load(R"(
        stop
    revive:
        revive_members 0, 3
        stop
    revive_all:
        revive_members 1, 3
        stop
    )");
    role_attr(0, 9) = 0;
    // Member 0 also carries a poison and a status, so the test can see revival clear them.
    poison_slot(3, 0) = {300, 5};
    member_status(1, 0) = 4;
    play("revive");
    EXPECT_EQ(script_succeeded, -1);
    EXPECT_EQ(role_attr(0, 9), 27);
    EXPECT_EQ(poison_slot(3, 0).object, 0);
    EXPECT_EQ(member_status(1, 0), 0);
    // A max HP of 5 still revives to at least 1 HP.
    role_attr(2, 7) = 5, role_attr(2, 9) = 0;
    play("revive_all");
    EXPECT_EQ(role_attr(2, 9), 1);
    EXPECT_EQ(role_attr(0, 9), 27);  // living: untouched
    play("revive_all");
    // Nobody is fallen on this run, so nothing changed and the report stays 0.
    EXPECT_EQ(script_succeeded, 0);
}

TEST_F(PartyOps, ANewPartyMayLeaveItsSecondSlotAsItWas) {
    load(R"(
        stop
    party:
        set_party 1, 0, 5
        stop
    )");
    working.party[1].role = 3;
    // Each argument is a role plus 1, so 1 is role 0 and 5 is role 4, while 0 keeps slot 1's role;
    // three members make party_last 2.
    play("party");
    EXPECT_EQ(globals.party_last, 2);
    EXPECT_EQ(working.party[0].role, 0);
    EXPECT_EQ(working.party[1].role, 3);  // kept
    EXPECT_EQ(working.party[2].role, 4);
}

TEST_F(PartyOps, MagicIsLearntOnceAndForgotten) {
    load(R"(
        stop
    learn:
        learn_magic 81, 0
        stop
    learn_other:
        learn_magic 82, 3
        stop
    forget:
        forget_magic 81, 0
        stop
    )");
    // Attributes 32 to 63 are the magic list; 81 goes into the first empty entry after the 80.
    role_attr(0, 32) = 80;
    play("learn");
    EXPECT_EQ(role_attr(0, 33), 81);
    play("learn");  // known: nothing changes
    EXPECT_EQ(role_attr(0, 34), 0);
    play("learn_other");  // role 2 (role + 1 = 3)
    EXPECT_EQ(role_attr(2, 32), 82);
    play("forget");
    EXPECT_EQ(role_attr(0, 33), 0);
    // Forgetting clears only the matching entry; the 80 before it stays.
    EXPECT_EQ(role_attr(0, 32), 80);
    for (int a = 32; a <= 63; a++) role_attr(0, a) = int16_t(100 + a);  // all full
    play("learn");
    for (int a = 32; a <= 63; a++) EXPECT_NE(role_attr(0, a), 81);
}

TEST_F(PartyOps, EquippingSetsTheSlotItsBonusesAndWhatItReplaced) {
    load(R"(
        stop
    wear:
        equip attr.equip1, 72
        set_equip_bonus 11, attr.attack, 8
        stop
    worn:
        jump_if_few_equipped 72, 2, lacking
        stop
    lacking:
        add_money 1, 0
        stop
    off:
        unequip 0, 1
        stop
    )");
    // Role 2 already wears 70 in attribute 11, with a bonus of 3 set for attribute 17 from that
    // slot.
    role_attr(2, 11) = 70;
    equipment_effect(17, 11, 2) = 3;
    play("wear", 1);
    EXPECT_EQ(role_attr(2, 11), 72);
    EXPECT_EQ(replaced_object, 70);
    // The new bonus replaces the old 3, and the effective attack is the base plus it.
    EXPECT_EQ(equipment_effect(17, 11, 2), 8);
    EXPECT_EQ(effective_attribute(2, 17), role_attr(2, 17) + 8);
    play("worn");  // one member wears it, two asked
    EXPECT_EQ(globals.money, 41);
    play("wear", 0);
    // Now members 0 and 1 both wear 72, which is not fewer than two, so money stays at 41.
    play("worn");
    EXPECT_EQ(globals.money, 41);
    play("off");
    // Role 0's equipment in attribute 11 is emptied and the 72 goes back to inventory slot 0.
    EXPECT_EQ(role_attr(0, 11), 0);
    EXPECT_EQ(working.inventory[0].object, 72);
}

TEST_F(PartyOps, AttributesLevelsAndQuestions) {
    load(R"(
        stop
    grow:
        add_attribute attr.defence, 5, 0
        add_attribute attr.defence, 2, 1
        set_attribute attr.flee, 9, 0
        set_attribute attr.fighter_sprite, 7, 0
        stop
    level:
        raise_level 2
        stop
    halve:
        halve_hp
        stop
    kill:
        kill_member
        stop
    hurt:
        jump_if_party_hurt yes
        stop
    member:
        jump_if_in_party 62, yes
        stop
    script:
        set_object_script 70, 40, 1
        stop
    yes:
        add_money 1, 0
        stop
    )");
    role_attr(2, 19) = 10, role_attr(0, 19) = 10;
    // The last argument picks the role: 0 means the playing member's role, and any other value is
    // a role plus 1.
    play("grow", 1);
    EXPECT_EQ(role_attr(2, 19), 15);  // the member's role
    EXPECT_EQ(role_attr(0, 19), 12);  // role + 1 = 1
    EXPECT_EQ(role_attr(2, 21), 9);
    EXPECT_EQ(fighter(1).sprite, 7);  // the member's battle sprite, not the role
    // Level 3 raised by 2 gives 5, and the experience points start again from 0.
    role_attr(2, 6) = 3;
    experience(0, 2).points = 77;
    play("level", 1);
    EXPECT_EQ(role_attr(2, 6), 5);
    EXPECT_EQ(experience(0, 2).points, 0);
    EXPECT_EQ(role_attr(2, 9), 50);  // no refill
    play("halve", 1);
    EXPECT_EQ(role_attr(2, 9), 25);
    // Member 0 has 50 of 95 HP, so the party counts as hurt and the run jumps: money becomes 41.
    play("hurt");
    EXPECT_EQ(globals.money, 41);
    play("kill", 1);
    EXPECT_EQ(role_attr(2, 9), 0);
    // Attribute 3 is compared: role 2 holds 62, so 62 is in the party and money becomes 42.
    role_attr(0, 3) = 60, role_attr(2, 3) = 62;
    play("member");
    EXPECT_EQ(globals.money, 42);
    play("script");
    EXPECT_EQ(object(70).w[3], 40);
}

TEST_F(PartyOps, PoisonsAreGivenRunAndCured) {
    load(R"(
        stop
    poison:
        poison_members 1, 300
        stop
    tick:
        add_hp 0, -4
        stop
    has:
        jump_unless_member_poison 300, no
        stop
    any:
        jump_unless_poisoned no
        stop
    cure:
        cure_member_poison 1, 300
        stop
    no:
        add_money 1, 0
        stop
    )");
    object(300).w[0] = 2;
    // The poison's word 2 is the address of tick, the script run for each poisoned member.
    object(300).w[2] = int16_t(at("tick"));
    role_attr(0, 22) = 100;  // resists
    role_attr(2, 22) = 0;
    // With the all flag, member 0's role resists and gets nothing; member 1 gets the poison in its
    // slot 0, and tick takes 4 from its 50 HP.
    play("poison");
    EXPECT_EQ(poison_slot(0, 0).object, 0);
    EXPECT_EQ(poison_slot(0, 1).object, 300);
    EXPECT_EQ(role_attr(2, 9), 46);  // its script ran at once
    // Member 1 has poison 300, so there is no jump; member 0 lacks it, so the next run jumps.
    play("has", 1);
    EXPECT_EQ(globals.money, 40);
    play("has", 0);
    EXPECT_EQ(globals.money, 41);
    play("any", 1);
    EXPECT_EQ(globals.money, 41);
    // The cure clears poison 300 from every member, so the same check on member 1 now jumps.
    play("cure");
    play("any", 1);
    EXPECT_EQ(globals.money, 42);
}
