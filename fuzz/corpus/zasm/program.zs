; a small story script
    stop
village:
    dialog_upper 3, 0, 1
    text msg.hello
    learn_magic obj.herb, role.mage
    set_pose dir.up
    jump_if_few_items herb 3 no_herbs
    battle 2, village, 0
    add_attribute attr.hp, -5, role.hero
    stop_advance
no_herbs: text hi    # bare name of the operand's kind
    jump village, 2
