.equ TEN 10
.equ MINUS -0x10
start: .entry 200, 1, 2, 3
    .entry jump, start, 0, TEN
    .entry -32768 MINUS 0x7fff
    add_money MINUS lacking
    jump 40000
lacking:
end:
    .bytes 1 0xff -1
