; Guards against the VIC-II reading the wrong memory after a $D018 or CIA2
; bank switch, and against the character ROM showing in the wrong banks:
; bands of three character rows each show another screen, switched at the
; band's first raster line.
;
;   rows  0-2  bank 0 ($DD00 3), $D018 $14: screen $0400 (code 1), ROM glyphs
;   rows  3-5  bank 0, $D018 $24: screen $0800 (code 2), ROM glyphs
;   rows  6-8  bank 1 ($DD00 2), $D018 $14: screen $4400 (code 1), RAM glyphs
;              at $5000 (code 1 = $AA lines)
;   rows  9-11 bank 2 ($DD00 1), $D018 $14: screen $8400 (code 3), ROM glyphs
;   rows 12-14 bank 3 ($DD00 0), $D018 $FC: screen $FC00 (code 1), RAM glyphs
;              at $F000 (code 1 = $CC lines)
;   rows 15-24 as rows 0-2
;
; Colour RAM 1 everywhere, background 6. Reports 0 after three frames and
; keeps switching.
        .include "harness.inc"

frames = $02

main:   init_machine
        lda #14
        sta $d020
        lda #6
        sta $d021
        lda #0
        sta frames
        fill_memory $d800, 1000, 1
        fill_memory $0400, 1000, 1
        fill_memory $0800, 1000, 2
        fill_memory $4400, 1000, 1
        fill_memory $5008, 8, $aa
        fill_memory $8400, 1000, 3
        fill_memory $fc00, 1000, 1
        fill_memory $f008, 8, $cc
        ; Glyphs 1 and 3 in RAM at $1008 and $9018: the VIC-II sees the character
        ; ROM there in banks 0 and 2, never this.
        fill_memory $1008, 8, $ff
        fill_memory $9018, 8, $ff

@frame: ldx #0
@band:  lda bands,x
        jsr wait_line
        lda bands+1,x
        sta $dd00
        lda bands+2,x
        sta $d018
        inx
        inx
        inx
        cpx #5*3
        bne @band
        inc frames
        lda frames
        cmp #3
        bne @frame
        lda #0
        sta DEBUG_PORT
        jmp @frame

; First raster line, $DD00, $D018. The last entry also serves the first
; band of the next frame.
bands:  .byte 75, $03, $24
        .byte 99, $02, $14
        .byte 123, $01, $14
        .byte 147, $00, $fc
        .byte 171, $03, $14
