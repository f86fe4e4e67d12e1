# tmk 6800 syntax -> crasm: '$' alone is the location counter there '*',
# a label alone on a line must be an assignment, and crasm lacks the
# second names LSL, BHS and BLO.
# The two-word spelling (LDA A, PSH B, CLR A) becomes one word.
s/\$\([^0-9A-Fa-f]\|$\)/*\1/g
s/\<\(SUB\|CMP\|SBC\|AND\|BIT\|LDA\|STA\|EOR\|ADC\|ORA\|ADD\|PSH\|PUL\|NEG\|COM\|LSR\|ROR\|ASR\|ASL\|LSL\|ROL\|DEC\|INC\|TST\|CLR\)[[:space:]]\+\([AB]\)\>/\1\2/
s/^\([A-Za-z_][A-Za-z0-9_]*\):[[:space:]]*$/\1 = */
s/\<LSL\([AB]\{0,1\}\)\>/ASL\1/
s/\<BHS\>/BCC/
s/\<BLO\>/BCS/
# crasm codes JSR below 256 as 9D nn, an opcode the 6800 does not have; the
# 6800 takes BD 00 nn (capstone's m6800 disassembly agrees), given as data.
s/^\([[:space:]]*\)JSR[[:space:]]\+\(0\|\$12\)$/\1DB $BD,0,\2/
