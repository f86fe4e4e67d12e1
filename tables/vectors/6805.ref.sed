# tmk 6805 syntax -> dasm (processor 68705): '$' alone is the location counter
# there '*', and a label alone on a line becomes an assignment. dasm's 68705
# lacks the 68HC05 instructions MUL, STOP and WAIT: they are given to it as
# data bytes (their codes 42, 8E and 8F agree with sdas6808 and capstone).
s/\$\([^0-9A-Fa-f]\|$\)/*\1/g
s/^\([A-Za-z_][A-Za-z0-9_]*\):[[:space:]]*$/\1 = */
s/^\([[:space:]]*\)MUL[[:space:]]*$/\1DC.B $42/
s/^\([[:space:]]*\)STOP[[:space:]]*$/\1DC.B $8E/
s/^\([[:space:]]*\)WAIT[[:space:]]*$/\1DC.B $8F/
