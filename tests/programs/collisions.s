; Guards against collision registers that miss a collision, report the
; wrong sprites, are not cleared by reading, or raise their interrupt more
; than once before they are read.
;
; Sprite 0 (X 104, Y 128) lies over a text character's set pixels (code 1,
; $F0 lines, row 10, column 10) and overlaps sprite 1 (X 116, Y 140).
; Expected: one sprite-sprite and one sprite-background interrupt over
; three frames, $D01E = 3 and $D01F = 1, both 0 when read again, and one
; more interrupt of each kind once they have been read.
;
; Verdicts: 1 sprite-sprite interrupts not 1; 2 sprite-background
; interrupts not 1; 3 $D01E not 3; 4 $D01F not 1; 5 $D01E not 0 on the
; second read; 6 $D01F not 0 on the second read; 7 sprite-sprite
; interrupts not 2 after the read; 8 sprite-background interrupts not 2.
        .include "harness.inc"

count_ss = $02
count_sb = $03
seen_ss  = $04
seen_sb  = $05

main:   init_machine
        lda #$18
        sta $d018
        lda #6
        sta $d021
        fill_memory $0400, 1000, 0
        fill_memory $d800, 1000, 1
        fill_memory $2000, 8, 0
        fill_memory $2008, 8, $f0
        lda #1
        sta $0400+10*40+10
        fill_memory $0340, 63, $ff
        lda #13
        sta $07f8
        sta $07f9
        lda #104
        sta $d000
        lda #128
        sta $d001
        lda #116
        sta $d002
        lda #140
        sta $d003
        lda #0
        sta $d010
        sta count_ss
        sta count_sb
        lda #2
        sta $d027
        lda #5
        sta $d028
        ; Collisions left over from before are cleared by reading.
        lda $d01e
        lda $d01f
        lda #$ff
        sta $d019
        set_irq handler
        lda #%00000110
        sta $d01a
        lda #%00000011
        sta $d015
        cli

        jsr wait_frame
        jsr wait_frame
        jsr wait_frame
        lda count_ss
        cmp #1
        beq :+
        verdict 1
:       lda count_sb
        cmp #1
        beq :+
        verdict 2
:       lda $d01e
        sta seen_ss
        lda $d01f
        sta seen_sb
        lda seen_ss
        cmp #3
        beq :+
        verdict 3
:       lda seen_sb
        cmp #1
        beq :+
        verdict 4
:       lda $d01e
        beq :+
        verdict 5
:       lda $d01f
        beq :+
        verdict 6

:       jsr wait_frame
        jsr wait_frame
        lda count_ss
        cmp #2
        beq :+
        verdict 7
:       lda count_sb
        cmp #2
        beq :+
        verdict 8
:       verdict 0

handler:
        pha
        lda $d019
        sta $d019
        pha
        and #$04
        beq :+
        inc count_ss
:       pla
        and #$02
        beq :+
        inc count_sb
:       pla
        rti
