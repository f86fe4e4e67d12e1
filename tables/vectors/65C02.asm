        CPU "65C02.TBL"
; Expected bytes come from the reference assembler (acme, !cpu w65c02).
; Zero-page labels defined before use; one code label used before its definition.
ZPV     EQU $80
ABSV    EQU $1234
; --- accumulator group: every mode, each at both ends of its range
        ADC #-128               ;= 69 80
        ADC #255                ;= 69 FF
        ADC $00                 ;= 65 00
        ADC $FF                 ;= 65 FF
        ADC $100                ;= 6D 00 01
        ADC $FFFF               ;= 6D FF FF
        ADC $00,X               ;= 75 00
        ADC $FF,X               ;= 75 FF
        ADC $100,X              ;= 7D 00 01
        ADC $FFFF,X             ;= 7D FF FF
        ADC $00,Y               ;= 79 00 00
        ADC $FF,Y               ;= 79 FF 00
        ADC $100,Y              ;= 79 00 01
        ADC $FFFF,Y             ;= 79 FF FF
        ADC ($00,X)             ;= 61 00
        ADC ($FF,X)             ;= 61 FF
        ADC ($00),Y             ;= 71 00
        ADC ($FF),Y             ;= 71 FF
        ADC ($00)               ;= 72 00
        ADC ($FF)               ;= 72 FF
        AND #-128               ;= 29 80
        AND #255                ;= 29 FF
        AND $00                 ;= 25 00
        AND $FF                 ;= 25 FF
        AND $100                ;= 2D 00 01
        AND $FFFF               ;= 2D FF FF
        AND $00,X               ;= 35 00
        AND $FF,X               ;= 35 FF
        AND $100,X              ;= 3D 00 01
        AND $FFFF,X             ;= 3D FF FF
        AND $00,Y               ;= 39 00 00
        AND $FF,Y               ;= 39 FF 00
        AND $100,Y              ;= 39 00 01
        AND $FFFF,Y             ;= 39 FF FF
        AND ($00,X)             ;= 21 00
        AND ($FF,X)             ;= 21 FF
        AND ($00),Y             ;= 31 00
        AND ($FF),Y             ;= 31 FF
        AND ($00)               ;= 32 00
        AND ($FF)               ;= 32 FF
        CMP #-128               ;= C9 80
        CMP #255                ;= C9 FF
        CMP $00                 ;= C5 00
        CMP $FF                 ;= C5 FF
        CMP $100                ;= CD 00 01
        CMP $FFFF               ;= CD FF FF
        CMP $00,X               ;= D5 00
        CMP $FF,X               ;= D5 FF
        CMP $100,X              ;= DD 00 01
        CMP $FFFF,X             ;= DD FF FF
        CMP $00,Y               ;= D9 00 00
        CMP $FF,Y               ;= D9 FF 00
        CMP $100,Y              ;= D9 00 01
        CMP $FFFF,Y             ;= D9 FF FF
        CMP ($00,X)             ;= C1 00
        CMP ($FF,X)             ;= C1 FF
        CMP ($00),Y             ;= D1 00
        CMP ($FF),Y             ;= D1 FF
        CMP ($00)               ;= D2 00
        CMP ($FF)               ;= D2 FF
        EOR #-128               ;= 49 80
        EOR #255                ;= 49 FF
        EOR $00                 ;= 45 00
        EOR $FF                 ;= 45 FF
        EOR $100                ;= 4D 00 01
        EOR $FFFF               ;= 4D FF FF
        EOR $00,X               ;= 55 00
        EOR $FF,X               ;= 55 FF
        EOR $100,X              ;= 5D 00 01
        EOR $FFFF,X             ;= 5D FF FF
        EOR $00,Y               ;= 59 00 00
        EOR $FF,Y               ;= 59 FF 00
        EOR $100,Y              ;= 59 00 01
        EOR $FFFF,Y             ;= 59 FF FF
        EOR ($00,X)             ;= 41 00
        EOR ($FF,X)             ;= 41 FF
        EOR ($00),Y             ;= 51 00
        EOR ($FF),Y             ;= 51 FF
        EOR ($00)               ;= 52 00
        EOR ($FF)               ;= 52 FF
        LDA #-128               ;= A9 80
        LDA #255                ;= A9 FF
        LDA $00                 ;= A5 00
        LDA $FF                 ;= A5 FF
        LDA $100                ;= AD 00 01
        LDA $FFFF               ;= AD FF FF
        LDA $00,X               ;= B5 00
        LDA $FF,X               ;= B5 FF
        LDA $100,X              ;= BD 00 01
        LDA $FFFF,X             ;= BD FF FF
        LDA $00,Y               ;= B9 00 00
        LDA $FF,Y               ;= B9 FF 00
        LDA $100,Y              ;= B9 00 01
        LDA $FFFF,Y             ;= B9 FF FF
        LDA ($00,X)             ;= A1 00
        LDA ($FF,X)             ;= A1 FF
        LDA ($00),Y             ;= B1 00
        LDA ($FF),Y             ;= B1 FF
        LDA ($00)               ;= B2 00
        LDA ($FF)               ;= B2 FF
        ORA #-128               ;= 09 80
        ORA #255                ;= 09 FF
        ORA $00                 ;= 05 00
        ORA $FF                 ;= 05 FF
        ORA $100                ;= 0D 00 01
        ORA $FFFF               ;= 0D FF FF
        ORA $00,X               ;= 15 00
        ORA $FF,X               ;= 15 FF
        ORA $100,X              ;= 1D 00 01
        ORA $FFFF,X             ;= 1D FF FF
        ORA $00,Y               ;= 19 00 00
        ORA $FF,Y               ;= 19 FF 00
        ORA $100,Y              ;= 19 00 01
        ORA $FFFF,Y             ;= 19 FF FF
        ORA ($00,X)             ;= 01 00
        ORA ($FF,X)             ;= 01 FF
        ORA ($00),Y             ;= 11 00
        ORA ($FF),Y             ;= 11 FF
        ORA ($00)               ;= 12 00
        ORA ($FF)               ;= 12 FF
        SBC #-128               ;= E9 80
        SBC #255                ;= E9 FF
        SBC $00                 ;= E5 00
        SBC $FF                 ;= E5 FF
        SBC $100                ;= ED 00 01
        SBC $FFFF               ;= ED FF FF
        SBC $00,X               ;= F5 00
        SBC $FF,X               ;= F5 FF
        SBC $100,X              ;= FD 00 01
        SBC $FFFF,X             ;= FD FF FF
        SBC $00,Y               ;= F9 00 00
        SBC $FF,Y               ;= F9 FF 00
        SBC $100,Y              ;= F9 00 01
        SBC $FFFF,Y             ;= F9 FF FF
        SBC ($00,X)             ;= E1 00
        SBC ($FF,X)             ;= E1 FF
        SBC ($00),Y             ;= F1 00
        SBC ($FF),Y             ;= F1 FF
        SBC ($00)               ;= F2 00
        SBC ($FF)               ;= F2 FF
        STA $00                 ;= 85 00
        STA $FF                 ;= 85 FF
        STA $100                ;= 8D 00 01
        STA $FFFF               ;= 8D FF FF
        STA $00,X               ;= 95 00
        STA $FF,X               ;= 95 FF
        STA $100,X              ;= 9D 00 01
        STA $FFFF,X             ;= 9D FF FF
        STA $00,Y               ;= 99 00 00
        STA $FF,Y               ;= 99 FF 00
        STA $100,Y              ;= 99 00 01
        STA $FFFF,Y             ;= 99 FF FF
        STA ($00,X)             ;= 81 00
        STA ($FF,X)             ;= 81 FF
        STA ($00),Y             ;= 91 00
        STA ($FF),Y             ;= 91 FF
        STA ($00)               ;= 92 00
        STA ($FF)               ;= 92 FF
        LDA #0                  ;= A9 00
        LDA #$7F                ;= A9 7F
        LDA #-1                 ;= A9 FF
        LDA ZPV                 ;= A5 80
        LDA ABSV                ;= AD 34 12
        LDA ZPV,X               ;= B5 80
        STA (ZPV),Y             ;= 91 80
        LDA #LOW ABSV           ;= A9 34
        LDA #HIGH ABSV          ;= A9 12
        LDA #{ZPV+1}/2          ;= A9 40
        LDA ZPV+{1*2} , X       ;= B5 82
        LDA ( ZPV ) , Y         ;= B1 80
        LDA ZPV-$80+$100,Y      ;= B9 00 01
        STA FWDL                ;= 8D BC 04
        STA FWDL,X              ;= 9D BC 04
; --- shifts and rotates
        ASL A                   ;= 0A
        ASL                     ;= 0A
        ASL $00                 ;= 06 00
        ASL $FF                 ;= 06 FF
        ASL $100                ;= 0E 00 01
        ASL $FFFF               ;= 0E FF FF
        ASL $00,X               ;= 16 00
        ASL $FF,X               ;= 16 FF
        ASL $100,X              ;= 1E 00 01
        ASL $FFFF,X             ;= 1E FF FF
        LSR A                   ;= 4A
        LSR                     ;= 4A
        LSR $00                 ;= 46 00
        LSR $FF                 ;= 46 FF
        LSR $100                ;= 4E 00 01
        LSR $FFFF               ;= 4E FF FF
        LSR $00,X               ;= 56 00
        LSR $FF,X               ;= 56 FF
        LSR $100,X              ;= 5E 00 01
        LSR $FFFF,X             ;= 5E FF FF
        ROL A                   ;= 2A
        ROL                     ;= 2A
        ROL $00                 ;= 26 00
        ROL $FF                 ;= 26 FF
        ROL $100                ;= 2E 00 01
        ROL $FFFF               ;= 2E FF FF
        ROL $00,X               ;= 36 00
        ROL $FF,X               ;= 36 FF
        ROL $100,X              ;= 3E 00 01
        ROL $FFFF,X             ;= 3E FF FF
        ROR A                   ;= 6A
        ROR                     ;= 6A
        ROR $00                 ;= 66 00
        ROR $FF                 ;= 66 FF
        ROR $100                ;= 6E 00 01
        ROR $FFFF               ;= 6E FF FF
        ROR $00,X               ;= 76 00
        ROR $FF,X               ;= 76 FF
        ROR $100,X              ;= 7E 00 01
        ROR $FFFF,X             ;= 7E FF FF
; --- increment and decrement
        DEC A                   ;= 3A
        DEC                     ;= 3A
        DEC $00                 ;= C6 00
        DEC $FF                 ;= C6 FF
        DEC $100                ;= CE 00 01
        DEC $FFFF               ;= CE FF FF
        DEC $00,X               ;= D6 00
        DEC $FF,X               ;= D6 FF
        DEC $100,X              ;= DE 00 01
        DEC $FFFF,X             ;= DE FF FF
        INC A                   ;= 1A
        INC                     ;= 1A
        INC $00                 ;= E6 00
        INC $FF                 ;= E6 FF
        INC $100                ;= EE 00 01
        INC $FFFF               ;= EE FF FF
        INC $00,X               ;= F6 00
        INC $FF,X               ;= F6 FF
        INC $100,X              ;= FE 00 01
        INC $FFFF,X             ;= FE FF FF
; --- bit test
        BIT #-128               ;= 89 80
        BIT #255                ;= 89 FF
        BIT $00                 ;= 24 00
        BIT $FF                 ;= 24 FF
        BIT $100                ;= 2C 00 01
        BIT $FFFF               ;= 2C FF FF
        BIT $00,X               ;= 34 00
        BIT $FF,X               ;= 34 FF
        BIT $100,X              ;= 3C 00 01
        BIT $FFFF,X             ;= 3C FF FF
; --- index registers
        CPX #-128               ;= E0 80
        CPX #255                ;= E0 FF
        CPX $00                 ;= E4 00
        CPX $FF                 ;= E4 FF
        CPX $100                ;= EC 00 01
        CPX $FFFF               ;= EC FF FF
        CPY #-128               ;= C0 80
        CPY #255                ;= C0 FF
        CPY $00                 ;= C4 00
        CPY $FF                 ;= C4 FF
        CPY $100                ;= CC 00 01
        CPY $FFFF               ;= CC FF FF
        LDX #-128               ;= A2 80
        LDX #255                ;= A2 FF
        LDX $00                 ;= A6 00
        LDX $FF                 ;= A6 FF
        LDX $100                ;= AE 00 01
        LDX $FFFF               ;= AE FF FF
        LDY #-128               ;= A0 80
        LDY #255                ;= A0 FF
        LDY $00                 ;= A4 00
        LDY $FF                 ;= A4 FF
        LDY $100                ;= AC 00 01
        LDY $FFFF               ;= AC FF FF
        LDX $00,Y               ;= B6 00
        LDX $FF,Y               ;= B6 FF
        LDX $100,Y              ;= BE 00 01
        LDX $FFFF,Y             ;= BE FF FF
        LDY $00,X               ;= B4 00
        LDY $FF,X               ;= B4 FF
        LDY $100,X              ;= BC 00 01
        LDY $FFFF,X             ;= BC FF FF
        STX $00                 ;= 86 00
        STX $FF                 ;= 86 FF
        STX $100                ;= 8E 00 01
        STX $FFFF               ;= 8E FF FF
        STY $00                 ;= 84 00
        STY $FF                 ;= 84 FF
        STY $100                ;= 8C 00 01
        STY $FFFF               ;= 8C FF FF
        STX $00,Y               ;= 96 00
        STX $FF,Y               ;= 96 FF
        STY $00,X               ;= 94 00
        STY $FF,X               ;= 94 FF
; --- store zero, test and reset / set bits
        STZ $00                 ;= 64 00
        STZ $FF                 ;= 64 FF
        STZ $100                ;= 9C 00 01
        STZ $FFFF               ;= 9C FF FF
        STZ $00,X               ;= 74 00
        STZ $FF,X               ;= 74 FF
        STZ $100,X              ;= 9E 00 01
        STZ $FFFF,X             ;= 9E FF FF
        TRB $00                 ;= 14 00
        TRB $FF                 ;= 14 FF
        TRB $100                ;= 1C 00 01
        TRB $FFFF               ;= 1C FF FF
        TSB $00                 ;= 04 00
        TSB $FF                 ;= 04 FF
        TSB $100                ;= 0C 00 01
        TSB $FFFF               ;= 0C FF FF
; --- jumps
        JMP $00                 ;= 4C 00 00
        JMP $FFFF               ;= 4C FF FF
        JMP ABSV                ;= 4C 34 12
        JMP ($00)               ;= 6C 00 00
        JMP ($FFFF)             ;= 6C FF FF
        JMP ($00,X)             ;= 7C 00 00
        JMP ($FFFF,X)           ;= 7C FF FF
        JSR $00                 ;= 20 00 00
        JSR $FFFF               ;= 20 FF FF
; --- implied
        BRK                     ;= 00
        CLC                     ;= 18
        CLD                     ;= D8
        CLI                     ;= 58
        CLV                     ;= B8
        DEX                     ;= CA
        DEY                     ;= 88
        INX                     ;= E8
        INY                     ;= C8
        NOP                     ;= EA
        PHA                     ;= 48
        PHP                     ;= 08
        PHX                     ;= DA
        PHY                     ;= 5A
        PLA                     ;= 68
        PLP                     ;= 28
        PLX                     ;= FA
        PLY                     ;= 7A
        RTI                     ;= 40
        RTS                     ;= 60
        SEC                     ;= 38
        SED                     ;= F8
        SEI                     ;= 78
        STP                     ;= DB
        TAX                     ;= AA
        TAY                     ;= A8
        TSX                     ;= BA
        TXA                     ;= 8A
        TXS                     ;= 9A
        TYA                     ;= 98
        WAI                     ;= CB
; --- reset and set memory bits
        RMB0 $00                ;= 07 00
        SMB0 $FF                ;= 87 FF
        RMB1 $FF                ;= 17 FF
        SMB1 $00                ;= 97 00
        RMB2 $00                ;= 27 00
        SMB2 $FF                ;= A7 FF
        RMB3 $FF                ;= 37 FF
        SMB3 $00                ;= B7 00
        RMB4 $00                ;= 47 00
        SMB4 $FF                ;= C7 FF
        RMB5 $FF                ;= 57 FF
        SMB5 $00                ;= D7 00
        RMB6 $00                ;= 67 00
        SMB6 $FF                ;= E7 FF
        RMB7 $FF                ;= 77 FF
        SMB7 $00                ;= F7 00
        RMB3 ZPV                ;= 37 80
        SMB4 ZPV                ;= C7 80
; --- branches: both ends of the reach (offsets +127 and -128), forward and backward labels
        BCC $+129               ;= 90 7F
        BCC $-126               ;= 90 80
        BCC $+2                 ;= 90 00
        BCS $+129               ;= B0 7F
        BCS $-126               ;= B0 80
        BCS $+2                 ;= B0 00
        BEQ $+129               ;= F0 7F
        BEQ $-126               ;= F0 80
        BEQ $+2                 ;= F0 00
        BMI $+129               ;= 30 7F
        BMI $-126               ;= 30 80
        BMI $+2                 ;= 30 00
        BNE $+129               ;= D0 7F
        BNE $-126               ;= D0 80
        BNE $+2                 ;= D0 00
        BPL $+129               ;= 10 7F
        BPL $-126               ;= 10 80
        BPL $+2                 ;= 10 00
        BVC $+129               ;= 50 7F
        BVC $-126               ;= 50 80
        BVC $+2                 ;= 50 00
        BVS $+129               ;= 70 7F
        BVS $-126               ;= 70 80
        BVS $+2                 ;= 70 00
        BRA $+129               ;= 80 7F
        BRA $-126               ;= 80 80
        BRA $+2                 ;= 80 00
BACK:
        BCC BACK                ;= 90 FE
        BCS BACK                ;= B0 FC
        BEQ BACK                ;= F0 FA
        BMI BACK                ;= 30 F8
        BNE BACK                ;= D0 F6
        BPL BACK                ;= 10 F4
        BVC BACK                ;= 50 F2
        BVS BACK                ;= 70 F0
        BRA BACK                ;= 80 EE
        BCC FWD                 ;= 90 10
        BCS FWD                 ;= B0 0E
        BEQ FWD                 ;= F0 0C
        BMI FWD                 ;= 30 0A
        BNE FWD                 ;= D0 08
        BPL FWD                 ;= 10 06
        BVC FWD                 ;= 50 04
        BVS FWD                 ;= 70 02
        BRA FWD                 ;= 80 00
FWD:
; --- branch on bit: zero-page byte, then the target (offset from the end of the 3-byte instruction)
        BBR0 $00,$+130          ;= 0F 00 7F
        BBS0 $FF,$-125          ;= 8F FF 80
        BBR1 $FF,$+130          ;= 1F FF 7F
        BBS1 $00,$-125          ;= 9F 00 80
        BBR2 $00,$+130          ;= 2F 00 7F
        BBS2 $FF,$-125          ;= AF FF 80
        BBR3 $FF,$+130          ;= 3F FF 7F
        BBS3 $00,$-125          ;= BF 00 80
        BBR4 $00,$+130          ;= 4F 00 7F
        BBS4 $FF,$-125          ;= CF FF 80
        BBR5 $FF,$+130          ;= 5F FF 7F
        BBS5 $00,$-125          ;= DF 00 80
        BBR6 $00,$+130          ;= 6F 00 7F
        BBS6 $FF,$-125          ;= EF FF 80
        BBR7 $FF,$+130          ;= 7F FF 7F
        BBS7 $00,$-125          ;= FF 00 80
        BBR0 ZPV,BACK           ;= 0F 80 A9
        BBS7 ZPV,FWD2           ;= FF 80 03
        BBR7 $12,$+3            ;= 7F 12 00
FWD2:
FAR:
        LDA $1000               ;= AD 00 10
        LDA $1001               ;= AD 01 10
        LDA $1002               ;= AD 02 10
        LDA $1003               ;= AD 03 10
        LDA $1004               ;= AD 04 10
        LDA $1005               ;= AD 05 10
        LDA $1006               ;= AD 06 10
        LDA $1007               ;= AD 07 10
        LDA $1008               ;= AD 08 10
        LDA $1009               ;= AD 09 10
        LDA $100A               ;= AD 0A 10
        LDA $100B               ;= AD 0B 10
        LDA $100C               ;= AD 0C 10
        LDA $100D               ;= AD 0D 10
        LDA $100E               ;= AD 0E 10
        LDA $100F               ;= AD 0F 10
        LDA $1010               ;= AD 10 10
        LDA $1011               ;= AD 11 10
        LDA $1012               ;= AD 12 10
        LDA $1013               ;= AD 13 10
        LDA $1014               ;= AD 14 10
        LDA $1015               ;= AD 15 10
        LDA $1016               ;= AD 16 10
        LDA $1017               ;= AD 17 10
        LDA $1018               ;= AD 18 10
        LDA $1019               ;= AD 19 10
        LDA $101A               ;= AD 1A 10
        LDA $101B               ;= AD 1B 10
        LDA $101C               ;= AD 1C 10
        LDA $101D               ;= AD 1D 10
        LDA $101E               ;= AD 1E 10
        LDA $101F               ;= AD 1F 10
        LDA $1020               ;= AD 20 10
        LDA $1021               ;= AD 21 10
        LDA $1022               ;= AD 22 10
        LDA $1023               ;= AD 23 10
        LDA $1024               ;= AD 24 10
        LDA $1025               ;= AD 25 10
        LDA $1026               ;= AD 26 10
        LDA $1027               ;= AD 27 10
        LDA $1028               ;= AD 28 10
        LDA $1029               ;= AD 29 10
        BNE FAR                 ;= D0 80
        BEQ NEAR                ;= F0 7F
        LDA $2000               ;= AD 00 20
        LDA $2001               ;= AD 01 20
        LDA $2002               ;= AD 02 20
        LDA $2003               ;= AD 03 20
        LDA $2004               ;= AD 04 20
        LDA $2005               ;= AD 05 20
        LDA $2006               ;= AD 06 20
        LDA $2007               ;= AD 07 20
        LDA $2008               ;= AD 08 20
        LDA $2009               ;= AD 09 20
        LDA $200A               ;= AD 0A 20
        LDA $200B               ;= AD 0B 20
        LDA $200C               ;= AD 0C 20
        LDA $200D               ;= AD 0D 20
        LDA $200E               ;= AD 0E 20
        LDA $200F               ;= AD 0F 20
        LDA $2010               ;= AD 10 20
        LDA $2011               ;= AD 11 20
        LDA $2012               ;= AD 12 20
        LDA $2013               ;= AD 13 20
        LDA $2014               ;= AD 14 20
        LDA $2015               ;= AD 15 20
        LDA $2016               ;= AD 16 20
        LDA $2017               ;= AD 17 20
        LDA $2018               ;= AD 18 20
        LDA $2019               ;= AD 19 20
        LDA $201A               ;= AD 1A 20
        LDA $201B               ;= AD 1B 20
        LDA $201C               ;= AD 1C 20
        LDA $201D               ;= AD 1D 20
        LDA $201E               ;= AD 1E 20
        LDA $201F               ;= AD 1F 20
        LDA $2020               ;= AD 20 20
        LDA $2021               ;= AD 21 20
        LDA $2022               ;= AD 22 20
        LDA $2023               ;= AD 23 20
        LDA $2024               ;= AD 24 20
        LDA $2025               ;= AD 25 20
        LDA $2026               ;= AD 26 20
        LDA $2027               ;= AD 27 20
        LDA $2028               ;= AD 28 20
        LDA $2029               ;= AD 29 20
        NOP                     ;= EA
NEAR:
FWDL:
        NOP                     ;= EA
; --- rejected: operands out of range (kept at the end: a rejected line still occupies bytes here)
        LDA #-129               ;! 36
        LDA #256                ;! 36
        CPX #256                ;! 36
        LDY #-129               ;! 36
        LDA -1                  ;! 36
        LDA $10000              ;! 36
        LDA -1,X                ;! 36
        LDA $10000,X            ;! 36
        LDA $10000,Y            ;! 36
        STA ($100,X)            ;! 36
        LDA (-1,X)              ;! 36
        STX $100,Y              ;! 36
        STY $100,X              ;! 36
        LDX $10000,Y            ;! 36
        JMP $10000              ;! 36
        JSR -1                  ;! 36
        ASL $10000              ;! 36
        INC $10000,X            ;! 36
        BIT $10000              ;! 36
        BIT #256                ;! 36
        STZ $10000,X            ;! 36
        TSB $10000              ;! 36
        RMB0 $100               ;! 36
        SMB7 -1                 ;! 36
        BCC $+130               ;! 36
        BCC $-127               ;! 36
        BCS $+130               ;! 36
        BCS $-127               ;! 36
        BEQ $+130               ;! 36
        BEQ $-127               ;! 36
        BBR0 $12,$+131          ;! 36
        BBS7 $12,$-126          ;! 36
        BBR3 $100,$+3           ;! 36
; Indirect operands beyond the zero page (or beyond 65535 for JMP): the range error, not the ")" that stops (zp,X).
        LDA ($100),Y            ;! 36
        LDA ($100)              ;! 36
        JMP ($10000)            ;! 36

        STA ($FFFF),Y           ;! 36
        CMP ($10000),Y          ;! 36
        SBC ($100)              ;! 36
        JMP ($10000,X)          ;! 36
