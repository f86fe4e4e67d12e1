; 65C02 example: an 8-bit additive checksum of a table, written with the W65C02S
; additions (STZ, BRA, PHX/PLX, (zp) indirect, RMBn/SMBn and BBSn). Assemble from the
; tables folder or with TMK_TABLES set:
;     tmk 65c02.asm -L 65c02.lst -H 65c02.hex
        CPU     "65C02.TBL"
        HOF     "INT8"
        TITL    "65C02 checksum"

PTR     EQU     $10             ; pointer to the next byte (two bytes)
LEFT    EQU     $12             ; bytes still to add (two bytes)
SUM     EQU     $14
FLAGS   EQU     $15             ; bit 0 set: the checksum is ready

; LOADW: store a 16-bit constant into a zero-page word, low byte first.
LOADW   MACRO   CELL, VALUE
        LDA     #LOW VALUE
        STA     CELL
        LDA     #HIGH VALUE
        STA     CELL+1
        ENDM

        ORG     $8000
START:  LOADW   PTR, TABLE
        LOADW   LEFT, TABLEN
        STZ     SUM
        RMB0    FLAGS
        JSR     CHECKSUM
WAIT:   BBS0    FLAGS, DONE     ; zero-page byte, then the branch target
        BRA     WAIT
DONE:   STP

CHECKSUM:
        PHX
        LDA     SUM
NEXT:   LDX     LEFT            ; stop when the 16-bit count is zero
        BNE     ADDONE
        LDX     LEFT+1
        BEQ     FINISH
ADDONE: CLC
        ADC     (PTR)           ; zero-page indirect, no index register needed
        INC     PTR
        BNE     COUNT
        INC     PTR+1
COUNT:  LDX     LEFT
        BNE     LOWER
        DEC     LEFT+1
LOWER:  DEC     LEFT
        BRA     NEXT
FINISH: STA     SUM
        SMB0    FLAGS
        PLX
        RTS

TABLE:  DFB     $01, $02, $03, $FF, "65C02"
        DWL     $1234, START
TABLEN  EQU     $-TABLE
        END     START
