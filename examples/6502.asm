; 6502 example: copy a message into screen memory, then print it through the host's
; character-output routine. Assemble from the tables folder or with TMK_TABLES set:
;     tmk 6502.asm -L 6502.lst -H 6502.hex
        CPU     "6502.TBL"
        HOF     "INT8"
        TITL    "6502 block copy and print loop"

; Zero-page work cells and the host's entry points.
SRC     EQU     $FB             ; source pointer (two bytes)
DST     EQU     $FD             ; destination pointer (two bytes)
SCREEN  EQU     $0400
CHROUT  EQU     $FFD2

; SETPTR: load a zero-page pointer with a 16-bit address, low byte first.
SETPTR  MACRO   CELL, ADDR
        LDA     #LOW ADDR
        STA     CELL
        LDA     #HIGH ADDR
        STA     CELL+1
        ENDM

        ORG     $C000
START:  SETPTR  SRC, MESSAGE
        SETPTR  DST, SCREEN
        LDY     #0
COPY:   LDA     (SRC),Y         ; indirect indexed through the zero-page pointers
        STA     (DST),Y
        INY
        CPY     #MSGLEN         ; defined further down: the passes settle it
        BNE     COPY

        LDX     #0
PRINT:  LDA     MESSAGE,X       ; absolute indexed
        BEQ     DONE            ; the terminating zero ends the loop
        JSR     CHROUT
        INX
        BNE     PRINT
DONE:   RTS

MESSAGE:
        DFB     "HELLO, WORLD", 13, 0
MSGLEN  EQU     $-MESSAGE
ENTRY:  DWL     START           ; a jump vector, low byte first
        END     START
