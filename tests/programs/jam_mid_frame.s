; Stops the processor with a jam opcode part-way down a frame, at raster
; line 200, after a whole frame was drawn with a white border. A runner that
; ends on the emulation error must still write its screenshot (the border
; white down to line 200, nothing drawn below the beam) and its state (the
; machine as the jam left it), not drop them for want of a finished frame.
        .export __LOADADDR__ = $C000
        .segment "LOADADDR"
        .word __LOADADDR__
        .segment "CODE"
start:  sei
        lda #1
        sta $d020       ; white border from here on
        ; Line 256 or later ($D011 bit 7 is the raster's bit 8), so that the
        ; frame after it is white from its first line.
late:   bit $d011
        bpl late
        ; Lines 256-311 read 0-55 in $D012: the next 200 is line 200 of the
        ; following frame.
line:   lda $d012
        cmp #200
        bne line
        .byte $02       ; jam
