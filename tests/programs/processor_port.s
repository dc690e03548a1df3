; Guards against a processor port that reads back what was written whatever
; the direction register says, or banks by the written value instead of the
; lines. $0000 is the direction register (1 = output), $0001 reads the latch
; on output bits and the lines on input bits: LORAM, HIRAM and CHAREN
; (bits 0-2) are pulled up, the cassette sense (bit 4) reads 1 with no
; button pressed, bits 3 and 5 (cassette write and motor) read 0 as inputs
; and bits 6-7, which have no pin, read 0 as on a C64 that has been on for
; a while. The banking follows the lines, so an input banking line counts
; as 1.
;
; Expected, with BASIC ROM or RAM told apart at $A000 (RAM there holds the
; ROM's byte inverted):
;   1  direction $2F, latch $E7 (the KERNAL's): $0001 reads $37 (PEEK(1) = 55)
;   2  $0000 reads the direction, $2F (PEEK(0) = 47)
;   3  and BASIC is in
;   4  latch $E6 (LORAM low): $0001 reads $36
;   5  and BASIC is out
;   6  direction $2E (LORAM an input, still latched low): $0001 reads $37
;   7  and BASIC is in again: the pull-up wins, the latch does not count
;   8  direction $00, latch $00: every bit an input, $0001 reads $17
;   9  and BASIC is in
;  10  direction $2F, latch $FF: bits 6-7 are inputs and read 0: $3F
;  11  direction $FF, latch $C2: every bit reads the latch, cassette sense
;      included: $C2 (LORAM low, HIRAM high, CHAREN low: BASIC out, the
;      character ROM at $D000, KERNAL in)
;  12  and BASIC is out
;  13  and $D000 shows the character ROM: its byte differs from the RAM
;      byte written under it
        .include "harness.inc"

rom_byte = $02          ; BASIC's first byte as the ROM has it
ram_byte = $03          ; the byte kept in RAM under it
check    = $04          ; the number of the check in progress

; Branches to fail when Z is clear (fail is out of a branch's reach).
.macro fail_ne
        .local ok
        beq ok
        jmp fail
ok:
.endmacro

.macro port ddr, latch
        lda #ddr
        sta $00
        lda #latch
        sta $01
.endmacro

; Fails with the check's number unless $0001 reads `value`.
.macro expect_port value
        inc check
        lda $01
        cmp #value
        fail_ne
.endmacro

; Fails unless BASIC's ROM (in = 1) or the RAM under it (in = 0) shows.
.macro expect_basic in
        inc check
        lda $a000
        .if in
        cmp rom_byte
        .else
        cmp ram_byte
        .endif
        fail_ne
.endmacro

main:   init_machine
        lda #0
        sta check
        port $2f, $37           ; BASIC in: take its byte
        lda $a000
        sta rom_byte
        eor #$ff
        sta ram_byte
        port $2f, $36           ; BASIC out: RAM under it
        lda ram_byte
        sta $a000
        port $2f, $33           ; character ROM at $D000: a write lands in the RAM under it
        lda #$55
        sta $d000
        jmp checks

fail:   ldx #$2f                ; I/O back in for the verdict
        stx $00
        ldx #$35
        stx $01
        lda check
        jmp report

checks: port $2f, $e7
        expect_port $37         ; 1
        inc check
        lda $00
        cmp #$2f                ; 2
        fail_ne
        expect_basic 1          ; 3

        port $2f, $e6
        expect_port $36         ; 4
        expect_basic 0          ; 5

        lda #$2e
        sta $00
        expect_port $37         ; 6
        expect_basic 1          ; 7

        port $00, $00
        expect_port $17         ; 8
        expect_basic 1          ; 9

        port $2f, $ff
        expect_port $3f         ; 10

        ; I/O goes out with CHAREN low: nothing below may touch $D000-$DFFF
        ; until the port is set back.
        port $ff, $c2
        expect_port $c2         ; 11
        expect_basic 0          ; 12
        inc check
        lda $d000
        cmp #$55                ; 13: the RAM byte under the character ROM
        bne passed
        jmp fail
passed:

        ldx #$2f
        stx $00
        ldx #$35
        stx $01
        verdict 0
