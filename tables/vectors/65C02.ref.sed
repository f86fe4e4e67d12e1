# tmk 65C02 syntax -> acme: "$" alone is the program counter there "*", EQU is "=",
# LOW/HIGH are the prefixes < and >, braces group as parentheses, and the accumulator
# operand of ASL/LSR/ROL/ROR/INC/DEC is left out (acme refuses "A").
s/\$\([^0-9A-Fa-f]\)/*\1/g
s/\$$/*/
s/^\([A-Za-z_][A-Za-z0-9_]*\)[[:space:]][[:space:]]*EQU[[:space:]][[:space:]]*/\1 = /
s/#LOW[[:space:]]*/#</
s/#HIGH[[:space:]]*/#>/
s/{/(/g
s/}/)/g
s/^\([[:space:]]*\(ASL\|LSR\|ROL\|ROR\|INC\|DEC\)\)[[:space:]][[:space:]]*A[[:space:]]*$/\1/
