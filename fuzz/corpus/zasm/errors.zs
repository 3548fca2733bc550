a:
a: bogus 1
    text 1, 2
    jump nowhere
    text 70000
    text msg.nope
    walk_to 1,,2
    .equ
.bytes 256
    stop
