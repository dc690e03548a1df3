; An EasyFlash cartridge: boots in Ultimax mode from bank 0's ROMH, switches
; to 16 KB mode and through its banks, uses the RAM at $DF00 and erases and
; programs flash in bank 8 (a sector the file leaves empty), in Ultimax
; mode through the chips' command sequences.
        .include "cart.inc"

.macro flash_command address, value
        lda #value
        sta address
.endmacro

        ultimax_start

        .segment "RAMCODE"
        expect $fff0, $80, 1            ; Ultimax: ROMH at $E000
        expect ROML_MARK, $10, 2
        lda #$ee
        sta $1000
        expect_not $1000, $ee, 3        ; open: no RAM there
        lda #$87                        ; 16 KB mode, LED on
        sta $de02
        set_port $37
        expect ROML_MARK, $10, 4
        expect ROMH_MARK, $80, 5
        ldx #3
banks:  stx $de00
        txa
        ora #$10
        cmp ROML_MARK
        bne :+
        txa
        ora #$80
        cmp ROMH_MARK
        beq :++
:       jmp bad_bank
:
        dex
        bpl banks
        lda #$a5
        sta $df00
        lda #$5a
        sta $dfff
        expect $df00, $a5, 7
        expect $dfff, $5a, 8

        lda #8
        sta $de00
        lda #$85                        ; Ultimax again, for writing
        sta $de02
        flash_command $8555, $aa        ; erase the sector of banks 8-15
        flash_command $82aa, $55
        flash_command $8555, $80
        flash_command $8555, $aa
        flash_command $82aa, $55
        flash_command $8000, $30
:       lda $8000
        cmp #$ff
        bne :-
        flash_command $8555, $aa        ; program $8000
        flash_command $82aa, $55
        flash_command $8555, $a0
        flash_command $8000, $42
        flash_command $8555, $aa        ; program $8001
        flash_command $82aa, $55
        flash_command $8555, $a0
        flash_command $8001, $24
        lda #$87
        sta $de02
        expect $8000, $42, 9
        expect $8001, $24, 10
        expect ROML_MARK, $ff, 11       ; the rest of the bank is erased
        lda #0
        report_code
bad_bank:
        lda #6
        jmp report
