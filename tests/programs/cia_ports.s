; Guards against CIA ports that ignore their data direction registers. From
; the 6526 data sheet, a port reads its pins: (output latch OR NOT
; direction) AND whatever outside pulls a line low. Nothing is plugged in or
; pressed here.
;   1 CIA2 port B, direction $0F, latch $A5: reads $F5
;   2 the same with direction $FF: $A5; with direction $00: $FF
;   3 CIA1 port A, direction $FF, latch $7F (the KERNAL's idle value): $7F;
;     with direction $00: $FF
;   4 CIA1 port B, direction $FF, latch $3C: $3C (no key joins it to port A's
;     lines); with direction $00: $FF
;   5 CIA2 port A, direction $3F, latch $07: $C7 (serial CLOCK and DATA
;     released, read as 1 on bits 6-7)
;   6 CIA2 port A with direction $00: every pin floats high, the inverting
;     bus drivers pull CLOCK and DATA low, and bits 6-7 read 0: $3F
; The verdict is the failing check's number, or 0.
        .include "harness.inc"

.macro expect_port address, value, code
        .local ok
        lda address
        cmp #value
        beq ok
        verdict code
ok:
.endmacro

main:   init_machine
        lda #$0f
        sta $dd03
        lda #$a5
        sta $dd01
        expect_port $dd01, $f5, 1
        lda #$ff
        sta $dd03
        expect_port $dd01, $a5, 2
        lda #$00
        sta $dd03
        expect_port $dd01, $ff, 2

        lda #$ff
        sta $dc02
        lda #$7f
        sta $dc00
        expect_port $dc00, $7f, 3
        lda #$00
        sta $dc02
        expect_port $dc00, $ff, 3

        lda #$ff
        sta $dc03
        lda #$3c
        sta $dc01
        expect_port $dc01, $3c, 4
        lda #$00
        sta $dc03
        expect_port $dc01, $ff, 4

        lda #$3f
        sta $dd02
        lda #$07
        sta $dd00
        expect_port $dd00, $c7, 5
        lda #$00
        sta $dd02
        expect_port $dd00, $3f, 6
        lda #$3f
        sta $dd02
        verdict 0
