; Guards against a mid-frame border colour change that shows from the wrong
; line. Each frame the border turns light blue at line 60, red at line 150
; and yellow at line 200; the border of a line is drawn at its end, so the
; line on which $D020 was written already shows the new colour, and the line
; before it the old one. Reports 0 after three frames and keeps splitting,
; for the test to look at the picture.
        .include "harness.inc"

frames = $02

main:   init_machine
        lda #0
        sta $d021
        sta frames
        fill_memory $0400, 1000, $20
@frame: ldx #0
@split: lda splits,x
        jsr wait_line
        lda splits+1,x
        sta $d020
        inx
        inx
        cpx #6
        bne @split
        inc frames
        lda frames
        cmp #3
        bne @frame
        lda #0
        sta DEBUG_PORT
        jmp @frame

; Raster line, border colour.
splits: .byte 60, 14
        .byte 150, 2
        .byte 200, 7
