# tmk Z80 syntax -> z80asm.
# z80asm spells the undocumented SLL as SLI.
s/\<[Ss][Ll][Ll]\>/SLI/
# z80asm 1.8 crashes on (IX) and (IY) without a displacement: write (IX+0),
# except in JP (IX) and JP (IY), which have none.
s/(\([Ii][XxYy]\))/(\1+0)/g
s/\<\([Jj][Pp][[:space:]]*\)(\([Ii][XxYy]\)+0)/\1(\2)/
# z80asm refuses blanks before a comma.
s/[[:space:]]*,[[:space:]]*/,/g
