# tmk 68HC11 syntax -> dasm: '$' alone is the location counter there '*',
# a label alone on a line becomes an assignment, and dasm wants an offset
# before ,X or ,Y in the bit instructions.
s/\$\([^0-9A-Fa-f]\|$\)/*\1/g
s/^\([A-Za-z_][A-Za-z0-9_]*\):[[:space:]]*$/\1 = */
s/\<\(BSET\|BCLR\|BRSET\|BRCLR\)\([[:space:]]*\),\([XY]\)/\1\20,\3/
