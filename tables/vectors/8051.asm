        CPU "8051.TBL"
BACK:
        ADD A,R0                    ;= 28
        ADD A,R1                    ;= 29
        ADD A,R2                    ;= 2A
        ADD A,R3                    ;= 2B
        ADD A,R4                    ;= 2C
        ADD A,R5                    ;= 2D
        ADD A,R6                    ;= 2E
        ADD A,R7                    ;= 2F
        ADD A,@R0                   ;= 26
        ADD A,@R1                   ;= 27
        ADD A,#0                    ;= 24 00
        ADD A,#255                  ;= 24 FF
        ADD A,#-1                   ;= 24 FF
        ADD A,#-127                 ;= 24 81
        ADD A,#5AH                  ;= 24 5A
        ADD A,#0FFH                 ;= 24 FF
        ADD A,#"A"                  ;= 24 41
        ADD A,0                     ;= 25 00
        ADD A,7FH                   ;= 25 7F
        ADD A,0FFH                  ;= 25 FF
        ADD A,P1                    ;= 25 90
        ADD A,ACC                   ;= 25 E0
        ADD A,B+1                   ;= 25 F1
        ADDC A,R0                   ;= 38
        ADDC A,R1                   ;= 39
        ADDC A,R2                   ;= 3A
        ADDC A,R3                   ;= 3B
        ADDC A,R4                   ;= 3C
        ADDC A,R5                   ;= 3D
        ADDC A,R6                   ;= 3E
        ADDC A,R7                   ;= 3F
        ADDC A,@R0                  ;= 36
        ADDC A,@R1                  ;= 37
        ADDC A,#0                   ;= 34 00
        ADDC A,#255                 ;= 34 FF
        ADDC A,#-1                  ;= 34 FF
        ADDC A,#-127                ;= 34 81
        ADDC A,#5AH                 ;= 34 5A
        ADDC A,#0FFH                ;= 34 FF
        ADDC A,#"A"                 ;= 34 41
        ADDC A,0                    ;= 35 00
        ADDC A,7FH                  ;= 35 7F
        ADDC A,0FFH                 ;= 35 FF
        ADDC A,P1                   ;= 35 90
        ADDC A,ACC                  ;= 35 E0
        ADDC A,B+1                  ;= 35 F1
        SUBB A,R0                   ;= 98
        SUBB A,R1                   ;= 99
        SUBB A,R2                   ;= 9A
        SUBB A,R3                   ;= 9B
        SUBB A,R4                   ;= 9C
        SUBB A,R5                   ;= 9D
        SUBB A,R6                   ;= 9E
        SUBB A,R7                   ;= 9F
        SUBB A,@R0                  ;= 96
        SUBB A,@R1                  ;= 97
        SUBB A,#0                   ;= 94 00
        SUBB A,#255                 ;= 94 FF
        SUBB A,#-1                  ;= 94 FF
        SUBB A,#-127                ;= 94 81
        SUBB A,#5AH                 ;= 94 5A
        SUBB A,#0FFH                ;= 94 FF
        SUBB A,#"A"                 ;= 94 41
        SUBB A,0                    ;= 95 00
        SUBB A,7FH                  ;= 95 7F
        SUBB A,0FFH                 ;= 95 FF
        SUBB A,P1                   ;= 95 90
        SUBB A,ACC                  ;= 95 E0
        SUBB A,B+1                  ;= 95 F1
        ANL A,R0                    ;= 58
        ANL A,R1                    ;= 59
        ANL A,R2                    ;= 5A
        ANL A,R3                    ;= 5B
        ANL A,R4                    ;= 5C
        ANL A,R5                    ;= 5D
        ANL A,R6                    ;= 5E
        ANL A,R7                    ;= 5F
        ANL A,@R0                   ;= 56
        ANL A,@R1                   ;= 57
        ANL A,#0                    ;= 54 00
        ANL A,#255                  ;= 54 FF
        ANL A,#-1                   ;= 54 FF
        ANL A,#-127                 ;= 54 81
        ANL A,#5AH                  ;= 54 5A
        ANL A,#0FFH                 ;= 54 FF
        ANL A,#"A"                  ;= 54 41
        ANL A,0                     ;= 55 00
        ANL A,7FH                   ;= 55 7F
        ANL A,0FFH                  ;= 55 FF
        ANL A,P1                    ;= 55 90
        ANL A,ACC                   ;= 55 E0
        ANL A,B+1                   ;= 55 F1
        ORL A,R0                    ;= 48
        ORL A,R1                    ;= 49
        ORL A,R2                    ;= 4A
        ORL A,R3                    ;= 4B
        ORL A,R4                    ;= 4C
        ORL A,R5                    ;= 4D
        ORL A,R6                    ;= 4E
        ORL A,R7                    ;= 4F
        ORL A,@R0                   ;= 46
        ORL A,@R1                   ;= 47
        ORL A,#0                    ;= 44 00
        ORL A,#255                  ;= 44 FF
        ORL A,#-1                   ;= 44 FF
        ORL A,#-127                 ;= 44 81
        ORL A,#5AH                  ;= 44 5A
        ORL A,#0FFH                 ;= 44 FF
        ORL A,#"A"                  ;= 44 41
        ORL A,0                     ;= 45 00
        ORL A,7FH                   ;= 45 7F
        ORL A,0FFH                  ;= 45 FF
        ORL A,P1                    ;= 45 90
        ORL A,ACC                   ;= 45 E0
        ORL A,B+1                   ;= 45 F1
        XRL A,R0                    ;= 68
        XRL A,R1                    ;= 69
        XRL A,R2                    ;= 6A
        XRL A,R3                    ;= 6B
        XRL A,R4                    ;= 6C
        XRL A,R5                    ;= 6D
        XRL A,R6                    ;= 6E
        XRL A,R7                    ;= 6F
        XRL A,@R0                   ;= 66
        XRL A,@R1                   ;= 67
        XRL A,#0                    ;= 64 00
        XRL A,#255                  ;= 64 FF
        XRL A,#-1                   ;= 64 FF
        XRL A,#-127                 ;= 64 81
        XRL A,#5AH                  ;= 64 5A
        XRL A,#0FFH                 ;= 64 FF
        XRL A,#"A"                  ;= 64 41
        XRL A,0                     ;= 65 00
        XRL A,7FH                   ;= 65 7F
        XRL A,0FFH                  ;= 65 FF
        XRL A,P1                    ;= 65 90
        XRL A,ACC                   ;= 65 E0
        XRL A,B+1                   ;= 65 F1
        ANL 0,A                     ;= 52 00
        ANL 7FH,A                   ;= 52 7F
        ANL 0FFH,A                  ;= 52 FF
        ANL P1,A                    ;= 52 90
        ANL ACC,A                   ;= 52 E0
        ANL B+1,A                   ;= 52 F1
        ANL 30H,#0                  ;= 53 30 00
        ANL 0FFH,#0FFH              ;= 53 FF FF
        ANL P1,#-1                  ;= 53 90 FF
        ANL 0,#80H                  ;= 53 00 80
        ORL 0,A                     ;= 42 00
        ORL 7FH,A                   ;= 42 7F
        ORL 0FFH,A                  ;= 42 FF
        ORL P1,A                    ;= 42 90
        ORL ACC,A                   ;= 42 E0
        ORL B+1,A                   ;= 42 F1
        ORL 30H,#0                  ;= 43 30 00
        ORL 0FFH,#0FFH              ;= 43 FF FF
        ORL P1,#-1                  ;= 43 90 FF
        ORL 0,#80H                  ;= 43 00 80
        XRL 0,A                     ;= 62 00
        XRL 7FH,A                   ;= 62 7F
        XRL 0FFH,A                  ;= 62 FF
        XRL P1,A                    ;= 62 90
        XRL ACC,A                   ;= 62 E0
        XRL B+1,A                   ;= 62 F1
        XRL 30H,#0                  ;= 63 30 00
        XRL 0FFH,#0FFH              ;= 63 FF FF
        XRL P1,#-1                  ;= 63 90 FF
        XRL 0,#80H                  ;= 63 00 80
        ANL C,0                     ;= 82 00
        ANL C,/0                    ;= B0 00
        ANL C,7FH                   ;= 82 7F
        ANL C,/7FH                  ;= B0 7F
        ANL C,80H                   ;= 82 80
        ANL C,/80H                  ;= B0 80
        ANL C,0FFH                  ;= 82 FF
        ANL C,/0FFH                 ;= B0 FF
        ANL C,20H.0                 ;= 82 00
        ANL C,/20H.0                ;= B0 00
        ANL C,2FH.7                 ;= 82 7F
        ANL C,/2FH.7                ;= B0 7F
        ANL C,P1.3                  ;= 82 93
        ANL C,/P1.3                 ;= B0 93
        ANL C,ACC.7                 ;= 82 E7
        ANL C,/ACC.7                ;= B0 E7
        ORL C,0                     ;= 72 00
        ORL C,/0                    ;= A0 00
        ORL C,7FH                   ;= 72 7F
        ORL C,/7FH                  ;= A0 7F
        ORL C,80H                   ;= 72 80
        ORL C,/80H                  ;= A0 80
        ORL C,0FFH                  ;= 72 FF
        ORL C,/0FFH                 ;= A0 FF
        ORL C,20H.0                 ;= 72 00
        ORL C,/20H.0                ;= A0 00
        ORL C,2FH.7                 ;= 72 7F
        ORL C,/2FH.7                ;= A0 7F
        ORL C,P1.3                  ;= 72 93
        ORL C,/P1.3                 ;= A0 93
        ORL C,ACC.7                 ;= 72 E7
        ORL C,/ACC.7                ;= A0 E7
        CLR C                       ;= C3
        CLR 0                       ;= C2 00
        CLR 7FH                     ;= C2 7F
        CLR 80H                     ;= C2 80
        CLR 0FFH                    ;= C2 FF
        CLR 20H.0                   ;= C2 00
        CLR 2FH.7                   ;= C2 7F
        CLR P1.3                    ;= C2 93
        CLR ACC.7                   ;= C2 E7
        CLR 90H.1                   ;= C2 91
        CLR B.3                     ;= C2 F3
        CLR PSW.0                   ;= C2 D0
        CLR 0F8H.7                  ;= C2 FF
        CLR TR0                     ;= C2 8C
        CLR CY                      ;= C2 D7
        SETB C                      ;= D3
        SETB 0                      ;= D2 00
        SETB 7FH                    ;= D2 7F
        SETB 80H                    ;= D2 80
        SETB 0FFH                   ;= D2 FF
        SETB 20H.0                  ;= D2 00
        SETB 2FH.7                  ;= D2 7F
        SETB P1.3                   ;= D2 93
        SETB ACC.7                  ;= D2 E7
        SETB 90H.1                  ;= D2 91
        SETB B.3                    ;= D2 F3
        SETB PSW.0                  ;= D2 D0
        SETB 0F8H.7                 ;= D2 FF
        SETB TR0                    ;= D2 8C
        SETB CY                     ;= D2 D7
        CPL C                       ;= B3
        CPL 0                       ;= B2 00
        CPL 7FH                     ;= B2 7F
        CPL 80H                     ;= B2 80
        CPL 0FFH                    ;= B2 FF
        CPL 20H.0                   ;= B2 00
        CPL 2FH.7                   ;= B2 7F
        CPL P1.3                    ;= B2 93
        CPL ACC.7                   ;= B2 E7
        CPL 90H.1                   ;= B2 91
        CPL B.3                     ;= B2 F3
        CPL PSW.0                   ;= B2 D0
        CPL 0F8H.7                  ;= B2 FF
        CPL TR0                     ;= B2 8C
        CPL CY                      ;= B2 D7
        CLR A                       ;= E4
        CPL A                       ;= F4
        RL A                        ;= 23
        RLC A                       ;= 33
        RR A                        ;= 03
        RRC A                       ;= 13
        SWAP A                      ;= C4
        DA A                        ;= D4
        INC A                       ;= 04
        INC R0                      ;= 08
        INC R1                      ;= 09
        INC R2                      ;= 0A
        INC R3                      ;= 0B
        INC R4                      ;= 0C
        INC R5                      ;= 0D
        INC R6                      ;= 0E
        INC R7                      ;= 0F
        INC @R0                     ;= 06
        INC @R1                     ;= 07
        INC 0                       ;= 05 00
        INC 7FH                     ;= 05 7F
        INC 0FFH                    ;= 05 FF
        INC P1                      ;= 05 90
        INC ACC                     ;= 05 E0
        INC B+1                     ;= 05 F1
        DEC A                       ;= 14
        DEC R0                      ;= 18
        DEC R1                      ;= 19
        DEC R2                      ;= 1A
        DEC R3                      ;= 1B
        DEC R4                      ;= 1C
        DEC R5                      ;= 1D
        DEC R6                      ;= 1E
        DEC R7                      ;= 1F
        DEC @R0                     ;= 16
        DEC @R1                     ;= 17
        DEC 0                       ;= 15 00
        DEC 7FH                     ;= 15 7F
        DEC 0FFH                    ;= 15 FF
        DEC P1                      ;= 15 90
        DEC ACC                     ;= 15 E0
        DEC B+1                     ;= 15 F1
        INC DPTR                    ;= A3
        MUL AB                      ;= A4
        DIV AB                      ;= 84
        MOV A,R0                    ;= E8
        MOV A,R1                    ;= E9
        MOV A,R2                    ;= EA
        MOV A,R3                    ;= EB
        MOV A,R4                    ;= EC
        MOV A,R5                    ;= ED
        MOV A,R6                    ;= EE
        MOV A,R7                    ;= EF
        MOV A,@R0                   ;= E6
        MOV A,@R1                   ;= E7
        MOV A,#0                    ;= 74 00
        MOV A,#255                  ;= 74 FF
        MOV A,#-1                   ;= 74 FF
        MOV A,#-127                 ;= 74 81
        MOV A,#5AH                  ;= 74 5A
        MOV A,#0FFH                 ;= 74 FF
        MOV A,#"A"                  ;= 74 41
        MOV A,0                     ;= E5 00
        MOV A,7FH                   ;= E5 7F
        MOV A,0FFH                  ;= E5 FF
        MOV A,P1                    ;= E5 90
        MOV A,ACC                   ;= E5 E0
        MOV A,B+1                   ;= E5 F1
        MOV C,0                     ;= A2 00
        MOV C,7FH                   ;= A2 7F
        MOV C,80H                   ;= A2 80
        MOV C,0FFH                  ;= A2 FF
        MOV C,20H.0                 ;= A2 00
        MOV C,2FH.7                 ;= A2 7F
        MOV C,P1.3                  ;= A2 93
        MOV C,ACC.7                 ;= A2 E7
        MOV C,90H.1                 ;= A2 91
        MOV C,B.3                   ;= A2 F3
        MOV DPTR,#0                 ;= 90 00 00
        MOV DPTR,#0FFFFH            ;= 90 FF FF
        MOV DPTR,#1234H             ;= 90 12 34
        MOV DPTR,#-1                ;= 90 FF FF
        MOV DPTR,#-32767            ;= 90 80 01
        MOV DPTR,#65535             ;= 90 FF FF
        MOV DPTR,#BACK              ;= 90 00 00
        MOV DPTR,#FWD               ;= 90 04 51
        MOV R0,A                    ;= F8
        MOV R0,#0                   ;= 78 00
        MOV R0,16                   ;= A8 10
        MOV R1,A                    ;= F9
        MOV R1,#30                  ;= 79 1E
        MOV R1,47                   ;= A9 2F
        MOV R2,A                    ;= FA
        MOV R2,#60                  ;= 7A 3C
        MOV R2,78                   ;= AA 4E
        MOV R3,A                    ;= FB
        MOV R3,#90                  ;= 7B 5A
        MOV R3,109                  ;= AB 6D
        MOV R4,A                    ;= FC
        MOV R4,#120                 ;= 7C 78
        MOV R4,140                  ;= AC 8C
        MOV R5,A                    ;= FD
        MOV R5,#150                 ;= 7D 96
        MOV R5,171                  ;= AD AB
        MOV R6,A                    ;= FE
        MOV R6,#180                 ;= 7E B4
        MOV R6,202                  ;= AE CA
        MOV R7,A                    ;= FF
        MOV R7,#210                 ;= 7F D2
        MOV R7,233                  ;= AF E9
        MOV R0,#-1                  ;= 78 FF
        MOV R7,#0FFH                ;= 7F FF
        MOV R3,0FFH                 ;= AB FF
        MOV R4,P2                   ;= AC A0
        MOV @R0,A                   ;= F6
        MOV @R0,#0                  ;= 76 00
        MOV @R0,#0FFH               ;= 76 FF
        MOV @R0,7FH                 ;= A6 7F
        MOV @R0,SBUF                ;= A6 99
        MOV @R1,A                   ;= F7
        MOV @R1,#0                  ;= 77 00
        MOV @R1,#0FFH               ;= 77 FF
        MOV @R1,7FH                 ;= A7 7F
        MOV @R1,SBUF                ;= A7 99
        MOV 0,C                     ;= 92 00
        MOV 7FH,C                   ;= 92 7F
        MOV 80H,C                   ;= 92 80
        MOV 0FFH,C                  ;= 92 FF
        MOV 20H.0,C                 ;= 92 00
        MOV 2FH.7,C                 ;= 92 7F
        MOV P1.3,C                  ;= 92 93
        MOV ACC.7,C                 ;= 92 E7
        MOV 90H.1,C                 ;= 92 91
        MOV B.3,C                   ;= 92 F3
        MOV 0,R0                    ;= 88 00
        MOV 0,R7                    ;= 8F 00
        MOV 0,@R0                   ;= 86 00
        MOV 0,@R1                   ;= 87 00
        MOV 0,A                     ;= F5 00
        MOV 0,#0                    ;= 75 00 00
        MOV 0,#0FFH                 ;= 75 00 FF
        MOV 0FFH,R0                 ;= 88 FF
        MOV 0FFH,R7                 ;= 8F FF
        MOV 0FFH,@R0                ;= 86 FF
        MOV 0FFH,@R1                ;= 87 FF
        MOV 0FFH,A                  ;= F5 FF
        MOV 0FFH,#0                 ;= 75 FF 00
        MOV 0FFH,#0FFH              ;= 75 FF FF
        MOV P0,R0                   ;= 88 80
        MOV P0,R7                   ;= 8F 80
        MOV P0,@R0                  ;= 86 80
        MOV P0,@R1                  ;= 87 80
        MOV P0,A                    ;= F5 80
        MOV P0,#0                   ;= 75 80 00
        MOV P0,#0FFH                ;= 75 80 FF
        MOV SP,R0                   ;= 88 81
        MOV SP,R7                   ;= 8F 81
        MOV SP,@R0                  ;= 86 81
        MOV SP,@R1                  ;= 87 81
        MOV SP,A                    ;= F5 81
        MOV SP,#0                   ;= 75 81 00
        MOV SP,#0FFH                ;= 75 81 FF
        MOV 30H,40H                 ;= 85 40 30
        MOV 0FFH,0                  ;= 85 00 FF
        MOV 0,0FFH                  ;= 85 FF 00
        MOV P1,P2                   ;= 85 A0 90
        MOV B,ACC                   ;= 85 E0 F0
        MOVC A,@A+DPTR              ;= 93
        MOVC A,@A+PC                ;= 83
        MOVX A,@DPTR                ;= E0
        MOVX A,@R0                  ;= E2
        MOVX A,@R1                  ;= E3
        MOVX @DPTR,A                ;= F0
        MOVX @R0,A                  ;= F2
        MOVX @R1,A                  ;= F3
        PUSH 0                      ;= C0 00
        PUSH 0FFH                   ;= C0 FF
        PUSH ACC                    ;= C0 E0
        PUSH DPL                    ;= C0 82
        PUSH PSW                    ;= C0 D0
        POP 0                       ;= D0 00
        POP 0FFH                    ;= D0 FF
        POP ACC                     ;= D0 E0
        POP DPL                     ;= D0 82
        POP PSW                     ;= D0 D0
        XCH A,R0                    ;= C8
        XCH A,R7                    ;= CF
        XCH A,@R0                   ;= C6
        XCH A,@R1                   ;= C7
        XCH A,0                     ;= C5 00
        XCH A,0FFH                  ;= C5 FF
        XCH A,B                     ;= C5 F0
        XCHD A,@R0                  ;= D6
        XCHD A,@R1                  ;= D7
        AJMP 0                      ;= 01 00
        AJMP 7FFH                   ;= E1 FF
        AJMP 123H                   ;= 21 23
        AJMP 456H                   ;= 81 56
        AJMP BACK                   ;= 01 00
        AJMP FWD                    ;= 81 51
        AJMP $                      ;= 61 19
        ACALL 0                     ;= 11 00
        ACALL 7FFH                  ;= F1 FF
        ACALL 123H                  ;= 31 23
        ACALL 456H                  ;= 91 56
        ACALL BACK                  ;= 11 00
        ACALL FWD                   ;= 91 51
        ACALL $                     ;= 71 27
        LJMP 0                      ;= 02 00 00
        LJMP 0FFFFH                 ;= 02 FF FF
        LJMP 1234H                  ;= 02 12 34
        LJMP BACK                   ;= 02 00 00
        LJMP FWD                    ;= 02 04 51
        LJMP $                      ;= 02 03 38
        LJMP -1                     ;= 02 FF FF
        LCALL 0                     ;= 12 00 00
        LCALL 0FFFFH                ;= 12 FF FF
        LCALL 1234H                 ;= 12 12 34
        LCALL BACK                  ;= 12 00 00
        LCALL FWD                   ;= 12 04 51
        LCALL $                     ;= 12 03 4D
        LCALL -1                    ;= 12 FF FF
        SJMP $                      ;= 80 FE
        SJMP $+129                  ;= 80 7F
        SJMP $-126                  ;= 80 80
        SJMP $+2                    ;= 80 00
        SJMP NEAR1                  ;= 80 28
        JC $                        ;= 40 FE
        JC $+129                    ;= 40 7F
        JC $-126                    ;= 40 80
        JC $+2                      ;= 40 00
        JC NEAR1                    ;= 40 1E
        JNC $                       ;= 50 FE
        JNC $+129                   ;= 50 7F
        JNC $-126                   ;= 50 80
        JNC $+2                     ;= 50 00
        JNC NEAR1                   ;= 50 14
        JZ $                        ;= 60 FE
        JZ $+129                    ;= 60 7F
        JZ $-126                    ;= 60 80
        JZ $+2                      ;= 60 00
        JZ NEAR1                    ;= 60 0A
        JNZ $                       ;= 70 FE
        JNZ $+129                   ;= 70 7F
        JNZ $-126                   ;= 70 80
        JNZ $+2                     ;= 70 00
        JNZ NEAR1                   ;= 70 00
NEAR1:
        JB 0,$                      ;= 20 00 FD
        JB 0FFH,$                   ;= 20 FF FD
        JB 20H.0,$                  ;= 20 00 FD
        JB P1.7,$                   ;= 20 97 FD
        JB ACC.0,$                  ;= 20 E0 FD
        JB RI,$                     ;= 20 98 FD
        JB P3.2,$+130               ;= 20 B2 7F
        JB TF0,$-125                ;= 20 8D 80
        JB 7FH,NEAR1                ;= 20 7F E5
        JNB 0,$                     ;= 30 00 FD
        JNB 0FFH,$                  ;= 30 FF FD
        JNB 20H.0,$                 ;= 30 00 FD
        JNB P1.7,$                  ;= 30 97 FD
        JNB ACC.0,$                 ;= 30 E0 FD
        JNB RI,$                    ;= 30 98 FD
        JNB P3.2,$+130              ;= 30 B2 7F
        JNB TF0,$-125               ;= 30 8D 80
        JNB 7FH,NEAR1               ;= 30 7F CA
        JBC 0,$                     ;= 10 00 FD
        JBC 0FFH,$                  ;= 10 FF FD
        JBC 20H.0,$                 ;= 10 00 FD
        JBC P1.7,$                  ;= 10 97 FD
        JBC ACC.0,$                 ;= 10 E0 FD
        JBC RI,$                    ;= 10 98 FD
        JBC P3.2,$+130              ;= 10 B2 7F
        JBC TF0,$-125               ;= 10 8D 80
        JBC 7FH,NEAR1               ;= 10 7F AF
NEAR2:
        CJNE A,#0,$                 ;= B4 00 FD
        CJNE A,#0FFH,$+130          ;= B4 FF 7F
        CJNE A,#-1,$-125            ;= B4 FF 80
        CJNE A,0,$                  ;= B5 00 FD
        CJNE A,0FFH,$               ;= B5 FF FD
        CJNE A,P1,NEAR2             ;= B5 90 EE
        CJNE @R0,#0,$               ;= B6 00 FD
        CJNE @R1,#0FFH,$+130        ;= B7 FF 7F
        CJNE R0,#0,$                ;= B8 00 FD
        CJNE R7,#0FFH,$-125         ;= BF FF 80
        CJNE R3,#80H,NEAR2          ;= BB 80 DF
NEAR3:
        DJNZ R0,$                   ;= D8 FE
        DJNZ R0,$+129               ;= D8 7F
        DJNZ R0,$-126               ;= D8 80
        DJNZ R7,$                   ;= DF FE
        DJNZ R7,$+129               ;= DF 7F
        DJNZ R7,$-126               ;= DF 80
        DJNZ R2,NEAR3               ;= DA F2
        DJNZ 0,$                    ;= D5 00 FD
        DJNZ 0FFH,$+130             ;= D5 FF 7F
        DJNZ B,$-125                ;= D5 F0 80
        DJNZ 30H,NEAR3              ;= D5 30 E6
        JMP @A+DPTR                 ;= 73
        RET                         ;= 22
        RETI                        ;= 32
        NOP                         ;= 00
; every register and every 2K page of AJMP/ACALL
        AJMP 234H                   ;= 41 34
        ACALL 256H                  ;= 51 56
        AJMP 5ABH                   ;= A1 AB
        ACALL 5CDH                  ;= B1 CD
        AJMP 6EFH                   ;= C1 EF
        ACALL 612H                  ;= D1 12
        MOV 12H,R1                  ;= 89 12
        CJNE R1,#37,$               ;= B9 25 FD
        XCH A,R1                    ;= C9
        DJNZ R1,$-10                ;= D9 F4
        MOV 12H,R2                  ;= 8A 12
        CJNE R2,#74,$               ;= BA 4A FD
        XCH A,R2                    ;= CA
        DJNZ R2,$-20                ;= DA EA
        MOV 12H,R3                  ;= 8B 12
        CJNE R3,#111,$              ;= BB 6F FD
        XCH A,R3                    ;= CB
        DJNZ R3,$-30                ;= DB E0
        MOV 12H,R4                  ;= 8C 12
        CJNE R4,#148,$              ;= BC 94 FD
        XCH A,R4                    ;= CC
        DJNZ R4,$-40                ;= DC D6
        MOV 12H,R5                  ;= 8D 12
        CJNE R5,#185,$              ;= BD B9 FD
        XCH A,R5                    ;= CD
        DJNZ R5,$-50                ;= DD CC
        MOV 12H,R6                  ;= 8E 12
        CJNE R6,#222,$              ;= BE DE FD
        XCH A,R6                    ;= CE
        DJNZ R6,$-60                ;= DE C2
FWD:
        ADD A,#256                  ;! 36
        ADD A,#-129                 ;! 36
        ADD A,256                   ;! 36
        ADDC A,#256                 ;! 36
        ADDC A,#-129                ;! 36
        ADDC A,256                  ;! 36
        SUBB A,#256                 ;! 36
        SUBB A,#-129                ;! 36
        SUBB A,256                  ;! 36
        ANL A,#256                  ;! 36
        ANL A,#-129                 ;! 36
        ANL A,256                   ;! 36
        ORL A,#256                  ;! 36
        ORL A,#-129                 ;! 36
        ORL A,256                   ;! 36
        XRL A,#256                  ;! 36
        XRL A,#-129                 ;! 36
        XRL A,256                   ;! 36
        ANL 256,A                   ;! 36
        ANL 30H,#256                ;! 36
        ANL 256,#1                  ;! 36
        ORL 256,A                   ;! 36
        ORL 30H,#256                ;! 36
        ORL 256,#1                  ;! 36
        XRL 256,A                   ;! 36
        XRL 30H,#256                ;! 36
        XRL 256,#1                  ;! 36
        ANL C,256                   ;! 36
        ANL C,/30H.0                ;! 36
        ORL C,256                   ;! 36
        ORL C,/30H.0                ;! 36
        CLR 256                     ;! 36
        CLR -1                      ;! 36
        CLR 30H.0                   ;! 36
        CLR 91H.0                   ;! 36
        CLR PSW.8                   ;! 36
        CLR 1FH.7                   ;! 36
        CLR ACC.-1                  ;! 36
        CLR 100H.0                  ;! 36
        SETB 256                    ;! 36
        SETB -1                     ;! 36
        SETB 30H.0                  ;! 36
        SETB 91H.0                  ;! 36
        SETB PSW.8                  ;! 36
        SETB 1FH.7                  ;! 36
        SETB ACC.-1                 ;! 36
        SETB 100H.0                 ;! 36
        CPL 256                     ;! 36
        CPL -1                      ;! 36
        CPL 30H.0                   ;! 36
        CPL 91H.0                   ;! 36
        CPL PSW.8                   ;! 36
        CPL 1FH.7                   ;! 36
        CPL ACC.-1                  ;! 36
        CPL 100H.0                  ;! 36
        INC 256                     ;! 36
        DEC 256                     ;! 36
        MOV A,#256                  ;! 36
        MOV A,#-129                 ;! 36
        MOV A,256                   ;! 36
        MOV C,256                   ;! 36
        MOV C,30H.0                 ;! 36
        MOV DPTR,#10000H            ;! 36
        MOV DPTR,#-32769            ;! 36
        MOV R0,#256                 ;! 36
        MOV R1,256                  ;! 36
        MOV @R0,#256                ;! 36
        MOV @R1,256                 ;! 36
        MOV 256,C                   ;! 36
        MOV 30H.1,C                 ;! 36
        MOV 256,A                   ;! 36
        MOV 30H,#256                ;! 36
        MOV 256,30H                 ;! 36
        MOV 30H,256                 ;! 36
        MOV 256,R0                  ;! 36
        PUSH 256                    ;! 36
        POP 256                     ;! 36
        XCH A,256                   ;! 36
        AJMP 800H                   ;! 36
        AJMP 0FFFFH                 ;! 36
        ACALL 800H                  ;! 36
        ACALL 0FFFFH                ;! 36
        LJMP 10000H                 ;! 36
        LJMP -32769                 ;! 36
        LCALL 10000H                ;! 36
        LCALL -32769                ;! 36
        SJMP $+130                  ;! 36
        SJMP $-127                  ;! 36
        SJMP BACK                   ;! 36
        JC $+130                    ;! 36
        JC $-127                    ;! 36
        JC BACK                     ;! 36
        JNC $+130                   ;! 36
        JNC $-127                   ;! 36
        JNC BACK                    ;! 36
        JZ $+130                    ;! 36
        JZ $-127                    ;! 36
        JZ BACK                     ;! 36
        JNZ $+130                   ;! 36
        JNZ $-127                   ;! 36
        JNZ BACK                    ;! 36
        JB P1.0,$+131               ;! 36
        JB P1.0,$-126               ;! 36
        JB 256,$                    ;! 36
        JB 30H.0,$                  ;! 36
        JB P1.0,BACK                ;! 36
        JNB P1.0,$+131              ;! 36
        JNB P1.0,$-126              ;! 36
        JNB 256,$                   ;! 36
        JNB 30H.0,$                 ;! 36
        JNB P1.0,BACK               ;! 36
        JBC P1.0,$+131              ;! 36
        JBC P1.0,$-126              ;! 36
        JBC 256,$                   ;! 36
        JBC 30H.0,$                 ;! 36
        JBC P1.0,BACK               ;! 36
        CJNE A,#256,$               ;! 36
        CJNE A,256,$                ;! 36
        CJNE R0,#0,$+131            ;! 36
        CJNE @R1,#1,$-126           ;! 36
        DJNZ R0,$+130               ;! 36
        DJNZ R1,$-127               ;! 36
        DJNZ 30H,$+131              ;! 36
        DJNZ 30H,$-126              ;! 36
        DJNZ 256,$                  ;! 36
