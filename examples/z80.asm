; Z80 example: copy a message into a buffer, checksum the copy, and print it
; through a serial port. Assemble from the tables folder or with TMK_TABLES set:
;     tmk z80.asm -L z80.lst -H z80.hex
        CPU     "Z80.TBL"
        HOF     "INT8"
        TITL    "Z80 block copy, checksum and print loop"

UART    EQU     10H             ; data port of the serial interface
STATUS  EQU     11H             ; its status port: bit 1 = ready to send
TXRDY   EQU     1
STACK   EQU     0FF00H

; OUTSTR: print the zero-terminated text at ADDR.
OUTSTR  MACRO   ADDR
        LD      HL,ADDR
        CALL    PUTS
        ENDM

        ORG     0
        DI
        LD      SP,STACK
        IM      1
        JP      START

        ORG     38H             ; RST 38H / mode 1 interrupts: nothing to do
        EI
        RETI

        ORG     100H
START:  LD      HL,MESSAGE      ; LDIR copies BC bytes from (HL) to (DE)
        LD      DE,BUFFER
        LD      BC,MSGLEN
        LDIR

        LD      IX,BUFFER       ; 8-bit sum of the copy, through IX
        LD      B,MSGLEN
        XOR     A
SUM:    ADD     A,(IX+0)
        INC     IX
        DJNZ    SUM
        LD      (CHECK),A
        CP      SUMOK           ; compare with the sum given with the data
        JR      NZ,BAD

        OUTSTR  BUFFER
        OUTSTR  CRLF
        HALT

BAD:    OUTSTR  FAILED
        HALT

; PUTS: send the text at (HL) up to its zero byte; A and HL are changed.
PUTS:   LD      A,(HL)
        OR      A
        RET     Z
        CALL    PUTC
        INC     HL
        JR      PUTS

; PUTC: wait until the interface can take a character, then send A.
PUTC:   PUSH    AF
WAIT:   IN      A,(STATUS)
        BIT     TXRDY,A
        JR      Z,WAIT
        POP     AF
        OUT     (UART),A
        RET

MESSAGE:
        DFB     "HELLO, WORLD", 0
MSGLEN  EQU     $-MESSAGE
SUMOK   EQU     48H             ; the 8-bit sum of the text above
CRLF:   DFB     13, 10, 0
FAILED: DFB     "CHECKSUM ERROR", 13, 10, 0
VECTOR: DWL     START, PUTS, PUTC   ; entry points, low byte first
CHECK:  DFB     0
BUFFER: DFS     MSGLEN
        END     START
