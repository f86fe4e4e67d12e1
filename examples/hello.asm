; A first source: constants, conditional assembly, a macro with a local label, and the label table.
        TITL    "Hello from tmk"
RAMTOP  EQU     0FFFFH
STACK   EQU     RAMTOP - 0FFH
DEBUG   SETL    1

; A switch chosen at assembly time.
        ORG     100H
START:
        IF      DEBUG
TRACE   EQU     1
        ELSE
TRACE   EQU     0
        ENDI

; A macro whose label is local to each expansion.
MARK    MACRO   NAME, VALUE
NAME    EQU     VALUE
HERE:
        ENDM

        MARK    FIRST, 1
        MARK    SECOND, 2
        END     START
