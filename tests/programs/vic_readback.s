; Guards against VIC-II registers that read back what no 6569 answers, and
; against a raster compare that only matches at a line's start. From the
; 6569 data sheet's register map:
;   1 $D016 bits 6-7 are not connected and read 1: $08 reads $C8, $00 $C0
;   2 $D018 bit 0 reads 1: $14 reads $15
;   3 $D019 bits 4-6 read 1: $70 with no flag set
;   4 $D01A bits 4-7 read 1: $00 reads $F0, $05 reads $F5
;   5 the colour registers $D020-$D02E are 4 bits wide: $05 reads $F5
;   6 $D02F-$D03F are no registers and read $FF
;   7 writing $D012 so that the compare equals the current line (100) sets
;     the raster flag at once, with the raster interrupt disabled
;   8 writing the same value again, the compare already matching, does not
;     set it again
;   9 writing $D011 bit 7 so that the compare becomes the current line 300
;     ($12C: $D012 44 and bit 7) sets the flag at once
; The verdict is the failing check's number, or 0.
        .include "harness.inc"

main:   init_machine
        lda #$08
        sta $d016
        lda $d016
        cmp #$c8
        bne fail1
        lda #$00
        sta $d016
        lda $d016
        cmp #$c0
        beq :+
fail1:  verdict 1
:       lda #$08
        sta $d016

        lda #$14
        sta $d018
        lda $d018
        cmp #$15
        beq :+
        verdict 2

:       lda #200                ; a compare line far from where the checks run
        sta $d012
        lda #$ff
        sta $d019
        lda $d019
        cmp #$70
        beq :+
        verdict 3

:       lda #$00
        sta $d01a
        lda $d01a
        cmp #$f0
        bne fail4
        lda #$05
        sta $d01a
        lda $d01a
        cmp #$f5
        bne fail4
        lda #$00
        sta $d01a
        lda $d019
        cmp #$70                ; enabling nothing pending raised nothing
        beq :+
fail4:  verdict 4

:       ldx #$0e
:       lda #$05
        sta $d020,x
        lda $d020,x
        cmp #$f5
        beq @next
        verdict 5
@next:  dex
        bpl :-

        ldx #$10
:       lda $d02f,x
        cmp #$ff
        beq @next2
        verdict 6
@next2: dex
        bpl :-

        ; 7-8 on line 100: the writes land within its first 30 cycles.
        lda #99
        jsr wait_line
        lda #100
        jsr wait_line
        lda #$ff
        sta $d019
        lda #100
        sta $d012
        lda $d019
        and #$01
        bne :+
        verdict 7
:       lda #$ff
        sta $d019
        lda #100
        sta $d012
        lda $d019
        and #$01
        beq :+
        verdict 8

        ; 9 on line 300, with the compare at 44 until then.
:       lda #44
        sta $d012
        jsr wait_frame
@l300:  lda $d012
        cmp #44
        bne @l300
        bit $d011
        bpl @l300
        lda #$ff
        sta $d019
        lda #$9b
        sta $d011
        lda $d019
        and #$01
        bne :+
        verdict 9
:       lda #$1b
        sta $d011
        verdict 0
