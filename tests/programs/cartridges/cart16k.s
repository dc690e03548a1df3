; A 16 KB cartridge started through CBM80: ROML at $8000 with LORAM and
; HIRAM, ROMH at $A000 in place of BASIC while HIRAM is set.
        .include "cart.inc"

        cbm80_start

        .segment "RAMCODE"
        set_port $37
        expect ROML_MARK, $10, 1
        expect ROMH_MARK, $80, 2
        lda #$ee
        sta ROML_MARK
        sta ROMH_MARK
        expect ROML_MARK, $10, 3
        expect ROMH_MARK, $80, 4
        set_port $36                    ; LORAM off: ROML goes, ROMH stays
        expect ROML_MARK, $ee, 5
        expect ROMH_MARK, $80, 6
        set_port $35                    ; HIRAM off: RAM at $A000 too
        expect ROMH_MARK, $ee, 7
        set_port $37
        lda #0
        report_code
