; 68HC11 example: copy a block with X and Y, add up its bytes and print the
; sum in decimal through the SCI (IDIV does the division). Assemble from this
; folder with
;     tmk 68hc11.asm -L 68HC11.LST -H 68HC11.S19
        CPU     "68HC11.TBL"
        HOF     "MOT8"

REGS    EQU     $1000           ; register block
BAUD    EQU     $2B             ; offsets into it
SCCR2   EQU     $2D
SCSR    EQU     $2E
SCDR    EQU     $2F
TDRE    EQU     $80             ; SCSR bit: transmit data register empty
TE      EQU     $08             ; SCCR2 bit: transmitter enable

; Variables in internal RAM (direct page).
        ORG     $0000
SUM     DFS     2               ; checksum
DIGITS  DFS     5               ; decimal digits, most significant first
BUFFER  DFS     32              ; copy destination

; Send accumulator A through the SCI; X must point to the register block.
PUTCH   MACRO
        BRCLR   SCSR,X,#TDRE,$  ; wait until the SCI can take a byte
        STAA    SCDR,X
        ENDM

        ORG     $E000
START:  LDS     #$00FF
        LDX     #REGS
        LDAA    #$30            ; 9600 baud with an 8 MHz crystal
        STAA    BAUD,X
        BSET    SCCR2,X,#TE

        LDY     #BUFFER         ; copy SOURCE to BUFFER and add it up
        LDX     #SOURCE
        CLR     SUM
        CLR     SUM+1
COPY:   LDAB    0,X
        STAB    0,Y
        CLRA
        ADDD    SUM
        STD     SUM
        INX
        INY
        CPY     #BUFFER+SRCLEN
        BNE     COPY

        LDY     #DIGITS+5       ; five decimal digits of SUM, last first
        LDD     SUM
CONV:   LDX     #10
        IDIV                    ; X = D / 10, D = remainder
        ADDB    #"0"
        DEY
        STAB    0,Y
        XGDX                    ; the quotient goes on
        CPY     #DIGITS
        BNE     CONV

        LDX     #REGS           ; print the text and the digits
        LDY     #TEXT
PRTEXT: LDAA    0,Y
        BEQ     PRSUM
        PUTCH
        INY
        BRA     PRTEXT
PRSUM:  LDY     #DIGITS
PRDIG:  LDAA    0,Y
        PUTCH
        INY
        CPY     #DIGITS+5
        BNE     PRDIG
        STOP

TEXT:   DFB     "Checksum: ", 0
SOURCE: DFB     "The quick brown fox", 13, 10
        DWM     $FFFF, $8000
SRCLEN  EQU     $ - SOURCE

        ORG     $FFFE
        DWM     START           ; reset vector
        END     START
