; A Magic Desk cartridge of four banks: writes to $DE00 switch the bank at
; $8000, bit 7 switches the cartridge off (RAM at $8000) and a write
; without it brings it back.
        .include "cart.inc"

        cbm80_start

        .segment "RAMCODE"
        set_port $37
        expect ROML_MARK, $10, 1
        lda #1
        sta $de00
        expect ROML_MARK, $11, 2
        lda #3
        sta $de00
        expect ROML_MARK, $13, 3
        lda #2
        sta $de00
        expect ROML_MARK, $12, 4
        lda #$ee
        sta ROML_MARK                   ; into the RAM underneath
        lda #$80
        sta $de00
        expect ROML_MARK, $ee, 5
        lda #0
        sta $de00
        expect ROML_MARK, $10, 6
        lda #0
        report_code
