# tmk 6801 syntax -> crasm and dasm: '$' alone is the location counter there '*',
# a label alone on a line must be an assignment, and crasm lacks the
# second names LSL, LSLD, BHS and BLO (dasm has them; the translation is harmless there).
# The two-word spelling (LDA A, PSH B, CLR A) becomes one word.
s/\$\([^0-9A-Fa-f]\|$\)/*\1/g
s/\<\(SUB\|CMP\|SBC\|AND\|BIT\|LDA\|STA\|EOR\|ADC\|ORA\|ADD\|PSH\|PUL\|NEG\|COM\|LSR\|ROR\|ASR\|ASL\|LSL\|ROL\|DEC\|INC\|TST\|CLR\)[[:space:]]\+\([AB]\)\>/\1\2/
s/^\([A-Za-z_][A-Za-z0-9_]*\):[[:space:]]*$/\1 = */
s/\<LSL\([ABD]\{0,1\}\)\>/ASL\1/
s/\<BHS\>/BCC/
s/\<BLO\>/BCS/
