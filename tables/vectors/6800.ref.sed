# tmk 6800 syntax -> crasm: '$' alone is the location counter there '*',
# a label alone on a line must be an assignment, and crasm lacks the
# second names LSL, BHS and BLO.
s/\$\([^0-9A-Fa-f]\|$\)/*\1/g
s/^\([A-Za-z_][A-Za-z0-9_]*\):[[:space:]]*$/\1 = */
s/\<LSL\([AB]\{0,1\}\)\>/ASL\1/
s/\<BHS\>/BCC/
s/\<BLO\>/BCS/
