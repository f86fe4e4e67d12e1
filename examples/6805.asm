; 68HC05 example: copy a block to RAM, add up its bytes and print the sum in
; hexadecimal through the SCI of a 68HC05C4. Assemble from this folder with
;     tmk 6805.asm -L 6805.LST -H 6805.S19
        CPU     "6805.TBL"
        HOF     "MOT8"

; SCI registers in the direct page.
BAUD    EQU     $0D
SCCR1   EQU     $0E
SCCR2   EQU     $0F
SCSR    EQU     $10
SCDR    EQU     $11
TDRE    EQU     7               ; SCSR bit number: transmit data register empty
TE      EQU     3               ; SCCR2 bit number: transmitter enable

; Variables in RAM (direct page).
        ORG     $0050
SUM     DFS     1
TEMP    DFS     1               ; HEXOUT keeps its byte here
BUFFER  DFS     24

; Send accumulator A through the SCI once it can take a byte; the wait label
; is local to each expansion.
PUTCH   MACRO
TXWAIT: BRCLR   TDRE,SCSR,TXWAIT
        STA     SCDR
        ENDM

        ORG     $0100
START:  RSP
        LDA     #$30            ; 4800 baud with a 4 MHz crystal
        STA     BAUD
        CLR     SCCR1
        BSET    TE,SCCR2

        CLR     SUM             ; copy SOURCE to BUFFER and add it up
        CLRX
COPY:   LDA     SOURCE,X
        STA     BUFFER,X
        ADD     SUM
        STA     SUM
        INCX
        CPX     #SRCLEN
        BNE     COPY

        CLRX                    ; print the text
PRINT:  LDA     TEXT,X
        BEQ     DONE
        PUTCH
        INCX
        BRA     PRINT
DONE:   LDA     SUM             ; then the sum
        BSR     HEXOUT
        WAIT                    ; sleep until an interrupt

; Print accumulator A as two hexadecimal digits.
HEXOUT: STA     TEMP
        LSRA
        LSRA
        LSRA
        LSRA
        BSR     NIBBLE
        LDA     TEMP
NIBBLE: AND     #$0F
        TAX
        LDA     DIGITS,X
        PUTCH
        RTS

TEXT:   DFB     "Sum: ", 0
DIGITS: DFB     "0123456789ABCDEF"
SOURCE: DFB     "Motorola 6805", 13, 10
        DWM     $1234, $FFFF
SRCLEN  EQU     $ - SOURCE

        ORG     $1FFE
        DWM     START           ; reset vector
        END     START
