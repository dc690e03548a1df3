; Guards against sprites drawn in the wrong place, size, colour or order:
; in front of and behind text, X- and Y-expanded, multicolour, and the
; lower-numbered sprite on top. Reports 0 after two frames; the test looks
; at the picture.
;
; Text: characters at $2000 ($D018 $18), code 1 = $F0 lines, colour 1, on
; background 6; code 1 at rows 2 and 6, columns 4-6.
;   sprite 0  X 56  Y 66   solid, colour 2, in front
;   sprite 4  X 64  Y 66   solid, colour 4, in front (under sprite 0)
;   sprite 1  X 56  Y 98   solid, colour 5, behind the text
;   sprite 2  X 184 Y 130  solid, colour 7, expanded in X and Y
;   sprite 3  X 56  Y 130  multicolour $1B bytes, colour 8, shared 10 and 13
; X 56 = 24 + 8 * 4 lines a sprite up with text column 4.
        .include "harness.inc"

frames = $02

main:   init_machine
        lda #$18
        sta $d018
        lda #14
        sta $d020
        lda #6
        sta $d021
        lda #0
        sta frames
        fill_memory $0400, 1000, 0
        fill_memory $d800, 1000, 1
        fill_memory $2000, 8, 0
        fill_memory $2008, 8, $f0
        fill_memory $0400+2*40+4, 3, 1
        fill_memory $0400+6*40+4, 3, 1
        fill_memory $0340, 63, $ff      ; pointer 13: solid
        fill_memory $0380, 63, $1b      ; pointer 14: multicolour pairs 0-3

        ldx #7
@regs:  lda positions,x
        sta $d000,x
        lda positions+8,x
        sta $d008,x
        lda colours,x
        sta $d027,x
        lda pointers,x
        sta $07f8,x
        dex
        bpl @regs
        lda #0
        sta $d010
        lda #10
        sta $d025
        lda #13
        sta $d026
        lda #%00000010
        sta $d01b
        lda #%00001000
        sta $d01c
        lda #%00000100
        sta $d01d
        sta $d017
        lda #%00011111
        sta $d015

        jsr wait_frame
        jsr wait_frame
        jsr wait_frame
        lda #0
        sta DEBUG_PORT
@idle:  jmp @idle

; X, Y of sprites 0-7 as $D000-$D00F take them.
positions:
        .byte 56, 66, 56, 98, 184, 130, 56, 130
        .byte 64, 66, 0, 0, 0, 0, 0, 0
colours:
        .byte 2, 5, 7, 8, 4, 0, 0, 0
pointers:
        .byte 13, 13, 13, 14, 13, 13, 13, 13
