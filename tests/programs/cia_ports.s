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

; The port with its direction register set to direction (and its output
; latch to latch, unless that is left out) must read value.
.macro port_reads port, ddr, direction, latch, value, code
        lda #direction
        sta ddr
.ifnblank latch
        lda #latch
        sta port
.endif
        expect_port port, value, code
.endmacro

main:   init_machine
        ;          port   ddr    dir  latch reads check
        port_reads $dd01, $dd03, $0f, $a5, $f5, 1
        port_reads $dd01, $dd03, $ff,    , $a5, 2
        port_reads $dd01, $dd03, $00,    , $ff, 2

        port_reads $dc00, $dc02, $ff, $7f, $7f, 3
        port_reads $dc00, $dc02, $00,    , $ff, 3

        port_reads $dc01, $dc03, $ff, $3c, $3c, 4
        port_reads $dc01, $dc03, $00,    , $ff, 4

        port_reads $dd00, $dd02, $3f, $07, $c7, 5
        port_reads $dd00, $dd02, $00,    , $3f, 6
        lda #$3f                ; port A's directions back as the KERNAL sets them
        sta $dd02
        verdict 0
