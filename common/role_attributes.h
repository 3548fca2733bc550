// The role table's attributes: each is a row of int16 values, one per role
// (Tables::role_table). Scripts name them by these numbers, saves and the
// data files store them in this order, so the numbers are fixed.
#pragma once

namespace zel::common {

enum RoleAttribute : int {
    kAttrPortrait = 0,
    kAttrFighterSprite = 1,
    kAttrWalkSprite = 2,
    kAttrName = 3,
    kAttrSweep = 4,
    kAttrLevel = 6,
    kAttrMaxHp = 7,
    kAttrMaxMp = 8,
    kAttrHp = 9,
    kAttrMp = 10,
    kAttrEquipFirst = 11,  // equipment slots 11..16
    kAttrEquipLast = 16,
    kAttrAttack = 17,
    kAttrMagicPower = 18,
    kAttrDefence = 19,
    kAttrDexterity = 20,
    kAttrFlee = 21,
    kAttrPoisonResist = 22,
    kAttrResistFirst = 23,  // elemental resistances 23..27
    kAttrResistLast = 27,
    kAttrProtector = 31,
    kAttrMagicFirst = 32,  // the magic a role has learned, 32..63
    kAttrMagicLast = 63,
    kAttrWalkFrames = 64,
    kAttrCoopMagic = 65,
    kAttrSoundFall = 68,
    kAttrSoundStrike = 69,
    kAttrSoundSwing = 70,
    kAttrSoundCritical = 71,
    kAttrSoundCast = 72,
    kAttrSoundBlock = 73,
    kAttrSoundLowHp = 74,
};

}  // namespace zel::common
