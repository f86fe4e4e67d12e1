        CPU "8080.TBL"
BACK:
        MOV B,B             ;= 40
        MOV B,C             ;= 41
        MOV B,D             ;= 42
        MOV B,E             ;= 43
        MOV B,H             ;= 44
        MOV B,L             ;= 45
        MOV B,M             ;= 46
        MOV B,A             ;= 47
        MOV C,B             ;= 48
        MOV C,C             ;= 49
        MOV C,D             ;= 4A
        MOV C,E             ;= 4B
        MOV C,H             ;= 4C
        MOV C,L             ;= 4D
        MOV C,M             ;= 4E
        MOV C,A             ;= 4F
        MOV D,B             ;= 50
        MOV D,C             ;= 51
        MOV D,D             ;= 52
        MOV D,E             ;= 53
        MOV D,H             ;= 54
        MOV D,L             ;= 55
        MOV D,M             ;= 56
        MOV D,A             ;= 57
        MOV E,B             ;= 58
        MOV E,C             ;= 59
        MOV E,D             ;= 5A
        MOV E,E             ;= 5B
        MOV E,H             ;= 5C
        MOV E,L             ;= 5D
        MOV E,M             ;= 5E
        MOV E,A             ;= 5F
        MOV H,B             ;= 60
        MOV H,C             ;= 61
        MOV H,D             ;= 62
        MOV H,E             ;= 63
        MOV H,H             ;= 64
        MOV H,L             ;= 65
        MOV H,M             ;= 66
        MOV H,A             ;= 67
        MOV L,B             ;= 68
        MOV L,C             ;= 69
        MOV L,D             ;= 6A
        MOV L,E             ;= 6B
        MOV L,H             ;= 6C
        MOV L,L             ;= 6D
        MOV L,M             ;= 6E
        MOV L,A             ;= 6F
        MOV M,B             ;= 70
        MOV M,C             ;= 71
        MOV M,D             ;= 72
        MOV M,E             ;= 73
        MOV M,H             ;= 74
        MOV M,L             ;= 75
        MOV M,A             ;= 77
        MOV A,B             ;= 78
        MOV A,C             ;= 79
        MOV A,D             ;= 7A
        MOV A,E             ;= 7B
        MOV A,H             ;= 7C
        MOV A,L             ;= 7D
        MOV A,M             ;= 7E
        MOV A,A             ;= 7F
        MVI B,1             ;= 06 01
        MVI C,37            ;= 0E 25
        MVI D,73            ;= 16 49
        MVI E,109           ;= 1E 6D
        MVI H,145           ;= 26 91
        MVI L,181           ;= 2E B5
        MVI M,217           ;= 36 D9
        MVI A,253           ;= 3E FD
        MVI A,0             ;= 3E 00
        MVI A,255           ;= 3E FF
        MVI A,-128          ;= 3E 80
        MVI A,7FH           ;= 3E 7F
        MVI A,-1            ;= 3E FF
        MVI A,"A"           ;= 3E 41
        MVI A,0FFH          ;= 3E FF
        LXI B,1234H         ;= 01 34 12
        LXI D,1235H         ;= 11 35 12
        LXI H,1236H         ;= 21 36 12
        LXI SP,1237H        ;= 31 37 12
        LXI H,0             ;= 21 00 00
        LXI H,0FFFFH        ;= 21 FF FF
        LXI H,-1            ;= 21 FF FF
        LXI H,-32768        ;= 21 00 80
        LXI H,65535         ;= 21 FF FF
        LDA 0               ;= 3A 00 00
        LDA 0FFFFH          ;= 3A FF FF
        LDA 1234H           ;= 3A 34 12
        STA 0               ;= 32 00 00
        STA 0FFFFH          ;= 32 FF FF
        STA 1234H           ;= 32 34 12
        LHLD 0              ;= 2A 00 00
        LHLD 0FFFFH         ;= 2A FF FF
        LHLD 1234H          ;= 2A 34 12
        SHLD 0              ;= 22 00 00
        SHLD 0FFFFH         ;= 22 FF FF
        SHLD 1234H          ;= 22 34 12
        LDAX B              ;= 0A
        STAX B              ;= 02
        LDAX D              ;= 1A
        STAX D              ;= 12
        XCHG                ;= EB
        ADD B               ;= 80
        ADD C               ;= 81
        ADD D               ;= 82
        ADD E               ;= 83
        ADD H               ;= 84
        ADD L               ;= 85
        ADD M               ;= 86
        ADD A               ;= 87
        ADC B               ;= 88
        ADC C               ;= 89
        ADC D               ;= 8A
        ADC E               ;= 8B
        ADC H               ;= 8C
        ADC L               ;= 8D
        ADC M               ;= 8E
        ADC A               ;= 8F
        SUB B               ;= 90
        SUB C               ;= 91
        SUB D               ;= 92
        SUB E               ;= 93
        SUB H               ;= 94
        SUB L               ;= 95
        SUB M               ;= 96
        SUB A               ;= 97
        SBB B               ;= 98
        SBB C               ;= 99
        SBB D               ;= 9A
        SBB E               ;= 9B
        SBB H               ;= 9C
        SBB L               ;= 9D
        SBB M               ;= 9E
        SBB A               ;= 9F
        ANA B               ;= A0
        ANA C               ;= A1
        ANA D               ;= A2
        ANA E               ;= A3
        ANA H               ;= A4
        ANA L               ;= A5
        ANA M               ;= A6
        ANA A               ;= A7
        XRA B               ;= A8
        XRA C               ;= A9
        XRA D               ;= AA
        XRA E               ;= AB
        XRA H               ;= AC
        XRA L               ;= AD
        XRA M               ;= AE
        XRA A               ;= AF
        ORA B               ;= B0
        ORA C               ;= B1
        ORA D               ;= B2
        ORA E               ;= B3
        ORA H               ;= B4
        ORA L               ;= B5
        ORA M               ;= B6
        ORA A               ;= B7
        CMP B               ;= B8
        CMP C               ;= B9
        CMP D               ;= BA
        CMP E               ;= BB
        CMP H               ;= BC
        CMP L               ;= BD
        CMP M               ;= BE
        CMP A               ;= BF
        ADI 0               ;= C6 00
        ADI 255             ;= C6 FF
        ADI -128            ;= C6 80
        ADI 5AH             ;= C6 5A
        ACI 0               ;= CE 00
        ACI 255             ;= CE FF
        ACI -128            ;= CE 80
        ACI 5AH             ;= CE 5A
        SUI 0               ;= D6 00
        SUI 255             ;= D6 FF
        SUI -128            ;= D6 80
        SUI 5AH             ;= D6 5A
        SBI 0               ;= DE 00
        SBI 255             ;= DE FF
        SBI -128            ;= DE 80
        SBI 5AH             ;= DE 5A
        ANI 0               ;= E6 00
        ANI 255             ;= E6 FF
        ANI -128            ;= E6 80
        ANI 5AH             ;= E6 5A
        XRI 0               ;= EE 00
        XRI 255             ;= EE FF
        XRI -128            ;= EE 80
        XRI 5AH             ;= EE 5A
        ORI 0               ;= F6 00
        ORI 255             ;= F6 FF
        ORI -128            ;= F6 80
        ORI 5AH             ;= F6 5A
        CPI 0               ;= FE 00
        CPI 255             ;= FE FF
        CPI -128            ;= FE 80
        CPI 5AH             ;= FE 5A
        INR B               ;= 04
        DCR B               ;= 05
        INR C               ;= 0C
        DCR C               ;= 0D
        INR D               ;= 14
        DCR D               ;= 15
        INR E               ;= 1C
        DCR E               ;= 1D
        INR H               ;= 24
        DCR H               ;= 25
        INR L               ;= 2C
        DCR L               ;= 2D
        INR M               ;= 34
        DCR M               ;= 35
        INR A               ;= 3C
        DCR A               ;= 3D
        INX B               ;= 03
        DCX B               ;= 0B
        DAD B               ;= 09
        INX D               ;= 13
        DCX D               ;= 1B
        DAD D               ;= 19
        INX H               ;= 23
        DCX H               ;= 2B
        DAD H               ;= 29
        INX SP              ;= 33
        DCX SP              ;= 3B
        DAD SP              ;= 39
        DAA                 ;= 27
        CMA                 ;= 2F
        STC                 ;= 37
        CMC                 ;= 3F
        RLC                 ;= 07
        RRC                 ;= 0F
        RAL                 ;= 17
        RAR                 ;= 1F
        JMP BACK            ;= C3 00 00
        JMP FWD             ;= C3 49 02
        JMP 0FFFFH          ;= C3 FF FF
        JMP $               ;= C3 4E 01
        JNZ BACK            ;= C2 00 00
        JNZ FWD             ;= C2 49 02
        JNZ 0FFFFH          ;= C2 FF FF
        JNZ $               ;= C2 5A 01
        JZ BACK             ;= CA 00 00
        JZ FWD              ;= CA 49 02
        JZ 0FFFFH           ;= CA FF FF
        JZ $                ;= CA 66 01
        JNC BACK            ;= D2 00 00
        JNC FWD             ;= D2 49 02
        JNC 0FFFFH          ;= D2 FF FF
        JNC $               ;= D2 72 01
        JC BACK             ;= DA 00 00
        JC FWD              ;= DA 49 02
        JC 0FFFFH           ;= DA FF FF
        JC $                ;= DA 7E 01
        JPO BACK            ;= E2 00 00
        JPO FWD             ;= E2 49 02
        JPO 0FFFFH          ;= E2 FF FF
        JPO $               ;= E2 8A 01
        JPE BACK            ;= EA 00 00
        JPE FWD             ;= EA 49 02
        JPE 0FFFFH          ;= EA FF FF
        JPE $               ;= EA 96 01
        JP BACK             ;= F2 00 00
        JP FWD              ;= F2 49 02
        JP 0FFFFH           ;= F2 FF FF
        JP $                ;= F2 A2 01
        JM BACK             ;= FA 00 00
        JM FWD              ;= FA 49 02
        JM 0FFFFH           ;= FA FF FF
        JM $                ;= FA AE 01
        CALL BACK           ;= CD 00 00
        CALL FWD            ;= CD 49 02
        CALL 0FFFFH         ;= CD FF FF
        CALL $              ;= CD BA 01
        CNZ BACK            ;= C4 00 00
        CNZ FWD             ;= C4 49 02
        CNZ 0FFFFH          ;= C4 FF FF
        CNZ $               ;= C4 C6 01
        CZ BACK             ;= CC 00 00
        CZ FWD              ;= CC 49 02
        CZ 0FFFFH           ;= CC FF FF
        CZ $                ;= CC D2 01
        CNC BACK            ;= D4 00 00
        CNC FWD             ;= D4 49 02
        CNC 0FFFFH          ;= D4 FF FF
        CNC $               ;= D4 DE 01
        CC BACK             ;= DC 00 00
        CC FWD              ;= DC 49 02
        CC 0FFFFH           ;= DC FF FF
        CC $                ;= DC EA 01
        CPO BACK            ;= E4 00 00
        CPO FWD             ;= E4 49 02
        CPO 0FFFFH          ;= E4 FF FF
        CPO $               ;= E4 F6 01
        CPE BACK            ;= EC 00 00
        CPE FWD             ;= EC 49 02
        CPE 0FFFFH          ;= EC FF FF
        CPE $               ;= EC 02 02
        CP BACK             ;= F4 00 00
        CP FWD              ;= F4 49 02
        CP 0FFFFH           ;= F4 FF FF
        CP $                ;= F4 0E 02
        CM BACK             ;= FC 00 00
        CM FWD              ;= FC 49 02
        CM 0FFFFH           ;= FC FF FF
        CM $                ;= FC 1A 02
        PCHL                ;= E9
        RET                 ;= C9
        RNZ                 ;= C0
        RZ                  ;= C8
        RNC                 ;= D0
        RC                  ;= D8
        RPO                 ;= E0
        RPE                 ;= E8
        RP                  ;= F0
        RM                  ;= F8
        RST 0               ;= C7
        RST 1               ;= CF
        RST 2               ;= D7
        RST 3               ;= DF
        RST 4               ;= E7
        RST 5               ;= EF
        RST 6               ;= F7
        RST 7               ;= FF
        PUSH B              ;= C5
        POP B               ;= C1
        PUSH D              ;= D5
        POP D               ;= D1
        PUSH H              ;= E5
        POP H               ;= E1
        PUSH PSW            ;= F5
        POP PSW             ;= F1
        XTHL                ;= E3
        SPHL                ;= F9
        IN 0                ;= DB 00
        IN 0FFH             ;= DB FF
        IN 10H              ;= DB 10
        OUT 0               ;= D3 00
        OUT 0FFH            ;= D3 FF
        OUT 10H             ;= D3 10
        EI                  ;= FB
        DI                  ;= F3
        HLT                 ;= 76
        NOP                 ;= 00
FWD:
        MOV M,M             ;! 33
        MVI A,256           ;! 36
        MVI M,-129          ;! 36
        LXI SP,65536        ;! 36
        LXI B,-32769        ;! 36
        LXI PSW,0           ;! 33
        LDA 65536           ;! 36
        LDA -1              ;! 36
        STA 65536           ;! 36
        STA -1              ;! 36
        LHLD 65536          ;! 36
        LHLD -1             ;! 36
        SHLD 65536          ;! 36
        SHLD -1             ;! 36
        LDAX H              ;! 33
        STAX SP             ;! 33
        ADI 256             ;! 36
        ADI -129            ;! 36
        ACI 256             ;! 36
        ACI -129            ;! 36
        SUI 256             ;! 36
        SUI -129            ;! 36
        SBI 256             ;! 36
        SBI -129            ;! 36
        ANI 256             ;! 36
        ANI -129            ;! 36
        XRI 256             ;! 36
        XRI -129            ;! 36
        ORI 256             ;! 36
        ORI -129            ;! 36
        CPI 256             ;! 36
        CPI -129            ;! 36
        INX PSW             ;! 33
        INR SP              ;! 33
        JMP 10000H          ;! 36
        JMP -1              ;! 36
        JNZ 10000H          ;! 36
        JNZ -1              ;! 36
        JZ 10000H           ;! 36
        JZ -1               ;! 36
        JNC 10000H          ;! 36
        JNC -1              ;! 36
        JC 10000H           ;! 36
        JC -1               ;! 36
        JPO 10000H          ;! 36
        JPO -1              ;! 36
        JPE 10000H          ;! 36
        JPE -1              ;! 36
        JP 10000H           ;! 36
        JP -1               ;! 36
        JM 10000H           ;! 36
        JM -1               ;! 36
        CALL 10000H         ;! 36
        CALL -1             ;! 36
        CNZ 10000H          ;! 36
        CNZ -1              ;! 36
        CZ 10000H           ;! 36
        CZ -1               ;! 36
        CNC 10000H          ;! 36
        CNC -1              ;! 36
        CC 10000H           ;! 36
        CC -1               ;! 36
        CPO 10000H          ;! 36
        CPO -1              ;! 36
        CPE 10000H          ;! 36
        CPE -1              ;! 36
        CP 10000H           ;! 36
        CP -1               ;! 36
        CM 10000H           ;! 36
        CM -1               ;! 36
        RST 8               ;! 36
        RST -1              ;! 36
        PUSH SP             ;! 33
        IN 256              ;! 36
        IN -1               ;! 36
        OUT 256             ;! 36
        OUT -1              ;! 36
        RIM                 ;! 35
        SIM                 ;! 35
