# tmk 6502 syntax -> 64tass: "$" alone is the program counter there "*", EQU is "=",
# LOW/HIGH are the prefixes < and >, braces group as parentheses.
s/\$\([^0-9A-Fa-f]\)/*\1/g
s/\$$/*/
s/^\([A-Za-z_][A-Za-z0-9_]*\)[[:space:]][[:space:]]*EQU[[:space:]][[:space:]]*/\1 = /
s/#LOW[[:space:]]*/#</
s/#HIGH[[:space:]]*/#>/
s/{/(/g
s/}/)/g
