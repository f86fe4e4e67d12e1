; Intel 8080 example: copy a message into RAM, add up its bytes and print it on a serial port.
; Assemble:  tmk 8080.asm -L 8080.LST -H 8080.HEX
        CPU     "8080.TBL"
        HOF     "INT8"

UARTD   EQU     10H             ; data port of the serial line
UARTS   EQU     11H             ; status port: bit 0 set when the transmitter is free
BUFFER  EQU     2000H           ; RAM buffer for the copy
STACK   EQU     2100H

; PRINTC c: send one character (waits for the transmitter).
PRINTC  MACRO   CH
        MVI     A,CH
        CALL    PUTC
        ENDM

        ORG     0
START:  LXI     SP,STACK
        LXI     H,MESSAGE       ; copy MESSAGE to BUFFER
        LXI     D,BUFFER
        LXI     B,MSGLEN
        CALL    MEMCPY
        LXI     H,BUFFER        ; checksum of the copy, kept in CHECK
        LXI     B,MSGLEN
        CALL    CHKSUM
        STA     CHECK
        LXI     H,BUFFER        ; print the copy, then a new line
        CALL    PUTS
        PRINTC  0DH
        PRINTC  0AH
        HLT

; MEMCPY: copy BC bytes from HL to DE (BC = 0 copies nothing).
MEMCPY: MOV     A,B
        ORA     C
        RZ
        MOV     A,M
        STAX    D
        INX     H
        INX     D
        DCX     B
        JMP     MEMCPY

; CHKSUM: A = sum of BC bytes at HL, modulo 256.
CHKSUM: MVI     E,0
CKLOOP: MOV     A,B
        ORA     C
        JZ      CKDONE
        MOV     A,E
        ADD     M
        MOV     E,A
        INX     H
        DCX     B
        JMP     CKLOOP
CKDONE: MOV     A,E
        RET

; PUTS: print the zero-terminated string at HL.
PUTS:   MOV     A,M
        ORA     A
        RZ
        CALL    PUTC
        INX     H
        JMP     PUTS

; PUTC: print the character in A.
PUTC:   PUSH    PSW
WAIT:   IN      UARTS
        ANI     01H
        JZ      WAIT
        POP     PSW
        OUT     UARTD
        RET

MESSAGE: DFB    "Hello from the 8080", 0
MSGLEN  EQU     $ - MESSAGE
VECTORS: DWL    START, MEMCPY, CHKSUM, PUTS   ; entry points, low byte first
CHECK:  DFS     1
        END     START
