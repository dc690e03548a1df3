; An 8 KB cartridge started by the KERNAL through CBM80: ROML at $8000 only
; while LORAM and HIRAM are both set, BASIC still at $A000, writes landing
; in the RAM underneath.
        .include "cart.inc"

        cbm80_start

        .segment "RAMCODE"
        set_port $37
        expect ROML_MARK, $10, 1
        lda #$ee
        sta ROML_MARK
        sta ROMH_MARK
        expect ROML_MARK, $10, 2        ; the write went under the ROM
        expect_not ROMH_MARK, $ee, 3    ; BASIC, not RAM
        set_port $36                    ; LORAM off: RAM at $8000-$BFFF
        expect ROML_MARK, $ee, 4
        expect ROMH_MARK, $ee, 5
        set_port $37
        expect ROML_MARK, $10, 6
        lda #0
        report_code
