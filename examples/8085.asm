; Intel 8085 example: send a message bit by bit on the SOD pin (serial output data, set with SIM) and
; add up its bytes. SIM with bit 6 set copies bit 7 of A to SOD; RIM reads SID into bit 7 of A.
; Assemble:  tmk 8085.asm -L 8085.LST -H 8085.HEX
        CPU     "8085.TBL"
        HOF     "INT8"

STACK   EQU     20C0H
BITTIME EQU     40              ; delay loop count for one bit

; SODBIT: put the carry flag on the SOD pin and wait one bit time.
SODBIT  MACRO
        MVI     A,0             ; SOD enable (40H) with the data bit in bit 7
        RAR
        ORI     40H
        SIM
        CALL    DELAY
        ENDM

        ORG     0
START:  LXI     SP,STACK
        MVI     A,18H           ; MSE (08H) with all masks 0, and reset the RST 7.5 latch (10H)
        SIM
        LXI     H,MESSAGE
NEXT:   MOV     A,M
        ORA     A
        JZ      DONE
        CALL    SEND
        INX     H
        JMP     NEXT
DONE:   LXI     H,MESSAGE       ; checksum of the message into CHECK
        MVI     B,MSGLEN
        XRA     A
SUM:    ADD     M
        INX     H
        DCR     B
        JNZ     SUM
        STA     CHECK
        RIM                     ; read the serial input and the pending interrupts
        STA     STATUS
        HLT

; SEND: the byte in A as one start bit, eight data bits (lowest first) and one stop bit.
SEND:   MOV     C,A
        STC                     ; start bit is 0: SODBIT sends the carry, so clear it
        CMC
        SODBIT
        MVI     B,8
BITS:   MOV     A,C
        RAR                     ; next data bit into the carry
        MOV     C,A
        SODBIT
        DCR     B
        JNZ     BITS
        STC                     ; stop bit
        SODBIT
        RET

; DELAY: about BITTIME loop passes.
DELAY:  PUSH    B
        MVI     B,BITTIME
DLOOP:  DCR     B
        JNZ     DLOOP
        POP     B
        RET

MESSAGE: DFB    "8085 SOD", 0DH, 0AH, 0
MSGLEN  EQU     $ - MESSAGE - 1
CHECK:  DFS     1
STATUS: DFS     1
        END     START
