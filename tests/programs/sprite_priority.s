; Guards against sprite priority decided against the graphics before the
; sprites have been ranked among themselves. On a 6569, where sprites
; overlap, the lowest-numbered sprite's pixel wins, and only then does its
; priority bit decide against the foreground: a sprite behind the graphics
; hides a higher-numbered sprite in front of them, and there the graphics
; show. Reports 0 after three frames; the test looks at the picture.
;
; Background 6, a solid cell in colour 1 at row 5 column 5 (lines 91-98,
; columns 132-139). Two solid sprites from line 91 (Y 90):
;   sprite 0  X 60 (columns 128-151), colour 2, behind the graphics
;   sprite 1  X 68 (columns 136-159), colour 5, in front
; Expected on line 94: 128-131 colour 2, 132-139 colour 1 (the cell: sprite
; 0 hides sprite 1 there and is itself behind the cell), 140-151 colour 2,
; 152-159 colour 5. On line 100, below the cell: 128-151 colour 2, 152-159
; colour 5.
        .include "harness.inc"

main:   init_machine
        lda #14
        sta $d020
        lda #6
        sta $d021
        fill_memory $0400, 1000, $20
        fill_memory $d800, 1000, 1
        lda #$a0
        sta $0400+5*40+5
        fill_memory $0340, 63, $ff      ; pointer 13: solid
        lda #13
        sta $07f8
        sta $07f9
        lda #60
        sta $d000
        lda #68
        sta $d002
        lda #90
        sta $d001
        sta $d003
        lda #0
        sta $d010
        sta $d017
        sta $d01c
        sta $d01d
        lda #2
        sta $d027
        lda #5
        sta $d028
        lda #%00000001
        sta $d01b
        lda #%00000011
        sta $d015

        jsr wait_frame
        jsr wait_frame
        jsr wait_frame
        lda #0
        sta DEBUG_PORT
@idle:  jmp @idle
