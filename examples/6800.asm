; 6800 example: copy a block of memory, add up its bytes and print the result
; in hexadecimal through an MC6850 ACIA. Assemble from this folder with
;     tmk 6800.asm -L 6800.LST -H 6800.S19
; (the tables folder is found by itself).
        CPU     "6800.TBL"
        HOF     "MOT8"

ACIACR  EQU     $8000           ; ACIA control/status register
ACIADR  EQU     $8001           ; ACIA data register
TDRE    EQU     $02             ; status bit: transmit data register empty
STACK   EQU     $00FF

; Variables in the direct page: defined before use, so direct mode is chosen.
        ORG     $0000
SRCPTR  DFS     2               ; source pointer
DSTPTR  DFS     2               ; destination pointer
COUNT   DFS     2               ; bytes left to copy
SUM     DFS     1               ; checksum of the copied bytes

; Send accumulator A to the ACIA once it can take a byte. The wait label is
; local to each expansion.
PUTCH   MACRO
WAIT:   LDAB    ACIACR
        BITB    #TDRE
        BEQ     WAIT
        STAA    ACIADR
        ENDM

        ORG     $0100
START:  LDS     #STACK
        LDAA    #$03            ; ACIA master reset, then 8N1, divide by 16
        STAA    ACIACR
        LDAA    #$15
        STAA    ACIACR

        LDX     #TABLE          ; copy TABLE to BUFFER
        STX     SRCPTR
        LDX     #BUFFER
        STX     DSTPTR
        LDX     #TABLEN
        STX     COUNT
        CLR     SUM
COPY:   LDX     SRCPTR          ; fetch through the source pointer
        LDAA    0,X
        INX
        STX     SRCPTR
        LDX     DSTPTR          ; store through the destination pointer
        STAA    ,X
        INX
        STX     DSTPTR
        ADDA    SUM             ; add it to the checksum
        STAA    SUM
        LDX     COUNT           ; count down
        DEX
        STX     COUNT
        BNE     COPY

        LDX     #BANNER         ; print the banner
PRINT:  LDAA    0,X
        BEQ     DONE
        PUTCH
        INX
        BRA     PRINT
DONE:   LDAA    SUM             ; then the checksum as two hex digits
        BSR     HEXOUT
        LDAA    #13
        PUTCH
        LDAA    #10
        PUTCH
        WAI

; Print accumulator A as two hexadecimal digits.
HEXOUT: PSHA
        LSRA
        LSRA
        LSRA
        LSRA
        BSR     NIBBLE
        PULA
NIBBLE: ANDA    #$0F
        ADDA    #"0"
        CMPA    #"9"
        BLS     NIBOUT
        ADDA    #"A"-"9"-1
NIBOUT: PUTCH
        RTS

BANNER: DFB     "Checksum: ", 0
TABLE:  DWM     $1234, $5678, $9ABC, $DEF0
        DFB     1, 2, 3, 4, 5, 6, 7, 8
TABLEN  EQU     $ - TABLE
BUFFER: DFS     TABLEN

; Reset and interrupt vectors.
        ORG     $FFF8
        DWM     START, START, START, START
        END     START
