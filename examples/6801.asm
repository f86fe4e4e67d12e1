; 6801/6803 example: add up a table of 16-bit words, scale the sum with MUL and
; print it in hexadecimal through the on-chip serial interface (SCI). Assemble
; from this folder with
;     tmk 6801.asm -L 6801.LST -H 6801.S19
        CPU     "6801.TBL"
        HOF     "MOT8"

; On-chip registers in the direct page: direct mode is chosen for them.
RMCR    EQU     $10             ; rate and mode control
TRCSR   EQU     $11             ; transmit/receive control and status
TDR     EQU     $13             ; transmit data register
TDRE    EQU     $20             ; TRCSR bit: transmit data register empty
TE      EQU     $02             ; TRCSR bit: transmitter enable

; Variables in internal RAM.
        ORG     $0080
TOTAL   DFS     2               ; sum of the table
SCALED  DFS     2               ; low byte of the sum times FACTOR

FACTOR  EQU     10

; Send accumulator A through the SCI once it can take a byte (B is used for
; the status). The wait label is local to each expansion. (A macro called
; inside a macro replaces the rest of the caller's body, so none is.)
PUTCH   MACRO
WAIT:   LDAB    TRCSR
        ANDB    #TDRE
        BEQ     WAIT
        STAA    TDR
        ENDM

        ORG     $F800
START:  LDS     #$00FF
        LDAA    #$05            ; E/16, NRZ, internal clock
        STAA    RMCR
        LDAA    #TE
        STAA    TRCSR

        LDX     #TABLE          ; TOTAL = sum of all words
        LDD     #0
SUMUP:  ADDD    0,X
        INX
        INX
        CPX     #TABEND
        BNE     SUMUP
        STD     TOTAL

        LDAA    TOTAL+1         ; SCALED = low byte * FACTOR
        LDAB    #FACTOR
        MUL
        STD     SCALED

        LDX     #TEXT           ; print the text, then both values
        BSR     PUTS
        LDD     TOTAL
        BSR     HEX16
        LDAA    #" "
        PUTCH
        LDD     SCALED
        BSR     HEX16
        WAI

; Print the zero-terminated text at X.
PUTS:   LDAA    0,X
        BEQ     PUTEND
        PUTCH
        INX
        BRA     PUTS
PUTEND: RTS

; Print D as four hexadecimal digits.
HEX16:  PSHB
        BSR     HEX8
        PULA
HEX8:   PSHA
        LSRA
        LSRA
        LSRA
        LSRA
        BSR     NIBBLE
        PULA
NIBBLE: ANDA    #$0F
        LDX     #DIGITS         ; look the digit up: X + B
        TAB
        ABX
        LDAA    0,X
        PUTCH
        RTS

TEXT:   DFB     "Sum and scaled: ", 0
DIGITS: DFB     "0123456789ABCDEF"
TABLE:  DWM     1000, 2000, 3000, 4000, $FFFF
TABEND:

        ORG     $FFFE
        DWM     START           ; reset vector
        END     START
