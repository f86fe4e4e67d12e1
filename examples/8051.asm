; Intel 8051 example: print a message from code memory on the serial port (timer 1 as the baud rate
; generator), keep a checksum of it in internal RAM and toggle a LED on P1.0 after each line.
; Assemble:  tmk 8051.asm -L 8051.LST -H 8051.HEX
        CPU     "8051.TBL"
        HOF     "INT8"

LED     EQU     90H             ; P1.0 as a bit address
SUM     EQU     30H             ; checksum byte in internal RAM
COUNT   EQU     31H             ; lines printed

; PUTCH c: send one character.
PUTCH   MACRO   CH
        MOV     A,#CH
        ACALL   PUTC
        ENDM

        ORG     0
        LJMP    START           ; reset vector
        ORG     30H
START:  MOV     SP,#5FH
        MOV     TMOD,#20H       ; timer 1, mode 2 (auto reload)
        MOV     TH1,#0FDH       ; 9600 baud at 11.0592 MHz
        SETB    TR1
        MOV     SCON,#50H       ; mode 1, receiver on
        MOV     COUNT,#0
AGAIN:  MOV     DPTR,#MESSAGE
        MOV     SUM,#0
        ACALL   PUTS
        PUTCH   0DH
        PUTCH   0AH
        CPL     P1.0            ; toggle the LED
        INC     COUNT
        MOV     A,COUNT
        CJNE    A,#10,AGAIN     ; ten lines, then stop
        JB      LED,DONE
        SETB    LED
DONE:   SJMP    $

; PUTS: print the zero-terminated string at DPTR in code memory, adding its bytes to SUM.
PUTS:   CLR     A
        MOVC    A,@A+DPTR
        JZ      PUTSEND
        PUSH    ACC
        ADD     A,SUM
        MOV     SUM,A
        POP     ACC
        ACALL   PUTC
        INC     DPTR
        SJMP    PUTS
PUTSEND: RET

; PUTC: send A on the serial port.
PUTC:   JNB     TI,$            ; wait for the previous character
        CLR     TI
        MOV     SBUF,A
        RET

MESSAGE: DFB    "Hello from the 8051", 0
TABLE:  DWM     START, PUTS, PUTC       ; entry points, high byte first like the processor
        END     START
