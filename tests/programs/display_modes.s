; Guards against a display mode drawn with the wrong colours or data: the
; screen is split into bands of three character rows, each in one of the
; eight modes, switched at the band's first raster line. Reports 0 after
; three frames and keeps splitting, for the test to look at the picture.
;
;   rows  0-2  mode 0 standard text      code 1 ($F0 lines), colour 2
;   rows  3-5  mode 1 multicolour text   code 2 ($1B lines), colour 11
;   rows  6-8  mode 4 extended colour    code $41 (background 1), colour 12
;   rows  9-11 mode 2 bitmap             $F0 bytes, screen $27
;   rows 12-14 mode 3 multicolour bitmap $1B bytes, screen $27, colour 8
;   rows 15-17 mode 5, 18-20 mode 6, 21-24 mode 7: nothing drawn
;
; Screen $0400, characters $2800, bitmap $2000 ($D018 = $1A); background
; colours 6, 5, 7, 10.
        .include "harness.inc"

frames = $02

main:   init_machine
        lda #$1a
        sta $d018
        lda #14
        sta $d020
        lda #6
        sta $d021
        lda #5
        sta $d022
        lda #7
        sta $d023
        lda #10
        sta $d024
        lda #0
        sta frames

        fill_memory $0400, 120, 1
        fill_memory $0400+120, 120, 2
        fill_memory $0400+240, 120, $41
        fill_memory $0400+360, 240, $27
        fill_memory $0400+600, 400, 1
        fill_memory $d800, 120, 2
        fill_memory $d800+120, 120, 11
        fill_memory $d800+240, 120, 12
        fill_memory $d800+360, 240, 8
        fill_memory $d800+600, 400, 1
        fill_memory $2808, 8, $f0
        fill_memory $2810, 8, $1b
        fill_memory $2000+9*320, 960, $f0
        fill_memory $2000+12*320, 960, $1b

@frame: ldx #0
@band:  lda bands,x
        jsr wait_line
        lda bands+1,x
        sta $d011
        lda bands+2,x
        sta $d016
        inx
        inx
        inx
        cpx #8*3
        bne @band
        inc frames
        lda frames
        cmp #3
        bne @frame
        lda #0
        sta DEBUG_PORT
        jmp @frame

; First raster line, $D011, $D016. The last entry sets up the first band
; of the next frame.
bands:  .byte 75, $1b, $18
        .byte 99, $5b, $08
        .byte 123, $3b, $08
        .byte 147, $3b, $18
        .byte 171, $5b, $18
        .byte 195, $7b, $08
        .byte 219, $7b, $18
        .byte 251, $1b, $08
