; Guards against a display window one line off the raster and against the
; gap a horizontal scroll opens. On a 6569 the 25-row window runs from line
; $33 (51) to $FA (250) and the 40 columns from sprite X 24 to 343 (the
; picture's columns 92-411); with 38 columns from X 31 to 334 (99-402).
; With YSCROLL 3 the first text row starts on line $33. A background colour
; written at the start of line $33 shows on the window's first line. With
; XSCROLL 1-7 the text moves right and the gap at the window's left edge
; shows the background colour. Reports 0 after three frames and goes on
; drawing; the test looks at the picture.
;
; Border 2, background 0 until line 51, then 6. Spaces in colour 1, with a
; reverse space (a solid cell) at row 0 column 0, row 24 column 39, row 6
; column 0 and row 11 column 0.
;   line 100: $D016 $0B (XSCROLL 3) for lines 101-129
;   line 130: $D016 $00 (38 columns) for lines 131-169
;   line 170: $D016 $08 again
        .include "harness.inc"

frames = $02

main:   init_machine
        lda #2
        sta $d020
        fill_memory $0400, 1000, $20
        fill_memory $d800, 1000, 1
        lda #$a0
        sta $0400
        sta $0400+24*40+39
        sta $0400+6*40
        sta $0400+11*40
        lda #0
        sta frames

frame:  jsr wait_frame
        lda #0
        sta $d021
        lda #$08
        sta $d016
        lda #50
        jsr wait_line
        ldx #6                  ; then in line: the write lands by cycle 11
        lda #51
@l51:   cmp $d012
        bne @l51
        stx $d021
        lda #100
        jsr wait_line
        lda #$0b
        sta $d016
        lda #130
        jsr wait_line
        lda #$00
        sta $d016
        lda #170
        jsr wait_line
        lda #$08
        sta $d016
        inc frames
        lda frames
        cmp #3
        bne frame
        lda #0
        sta DEBUG_PORT
        jmp frame
