; FLD and line crunch on the exact board: YSCROLL ($D011 bits 0-2) written
; once a line in cycle 8, from line 58 on, the row below the first moving
; down (FLD) or up (line crunch). The test reads the picture.
;
; Every frame the program syncs to the raster (raster_sync.inc) and writes
; its table of $D011 values, one a line from line 58:
; - FLD by COUNT lines: YSCROLL = (line + 2) & 7 in lines 58 to 57 + COUNT,
;   never the line's own low bits, so no bad line comes and the sequencer,
;   idle after row 0's RC 7 in line 58, shows the byte at $3FFF in lines
;   59 to 58 + COUNT; then (59 + COUNT) & 7 in line 58 + COUNT, so that row
;   1 starts with the bad line 59 + COUNT.
; - line crunch of COUNT lines: in each line from 59 to 58 + COUNT, which
;   starts as a bad line (YSCROLL is its low bits), YSCROLL = (line + 1) & 7
;   before cycle 14: the display state it turned on in cycle 1 stays, but RC
;   is not reset and stays 7, so the line shows row 0's characters' last
;   line and its cycle 58 moves VCBASE on a whole row; the next line is the
;   next one. Line 59 + COUNT is a bad line again: row COUNT + 1 starts
;   there, 7 x COUNT lines higher than it would.
; YSCROLL goes back to 3 at line 255. Verdict 0 after three frames.
;
; Parameters, poked by the test before the first frame:
;   $0340  0 FLD, 1 line crunch
;   $0341  COUNT, 1-40
; The screen: column 0 of row R a character of 7 solid lines and a last
; line $0F, in colour 1 + R mod 5; the rest blank; $3FFF = $F0.
        .include "harness.inc"

SYNC_LINE = 52
        .include "raster_sync.inc"

param_mode  = $0340
param_count = $0341
frames      = $02
entries     = $03
table       = $0380             ; $D011 for lines 58, 59, ...: within a page

main:   init_machine
        fill_memory $0400, 1000, 0
        fill_memory $2000, 16, 0
        lda #$ff
        ldx #6
@glyph: sta $2008,x
        dex
        bpl @glyph
        lda #$0f
        sta $200f
        lda #$f0
        sta $3fff
        ldx #0                  ; column 0 of each row: character 1
        lda #<$0400
        sta fill_ptr
        lda #>$0400
        sta fill_ptr+1
        lda #<$d800
        sta fill_count
        lda #>$d800
        sta fill_count+1
@rows:  ldy #0
        lda #1
        sta (fill_ptr),y
        txa                     ; colour 1 + row mod 5
@mod5:  cmp #5
        bcc @colour
        sbc #5
        bcs @mod5
@colour:
        adc #1
        sta (fill_count),y
        clc
        lda fill_ptr
        adc #40
        sta fill_ptr
        sta fill_count
        bcc @next
        inc fill_ptr+1
        inc fill_count+1
@next:  inx
        cpx #25
        bne @rows
        lda #$18                ; screen $0400, characters $2000
        sta $d018
        lda #14
        sta $d020
        lda #6
        sta $d021
        jsr build_table
        lda #0
        sta frames
        jsr sync_arm
        cli
@frame: lda #255
        jsr wait_line
        lda #$1b
        sta $d011
        inc frames
        lda frames
        cmp #3
        bne @frame
        lda #0
        sta DEBUG_PORT
        jmp @frame

; The $D011 values, from line 58 on: $18 | YSCROLL.
build_table:
        ldx #0
        ldy param_count
        lda param_mode
        bne @crunch
        lda #58 + 2             ; FLD: (line + 2) & 7 for COUNT lines
@fld:   jsr put
        dey
        bne @fld
        sec                     ; then (line + 1) & 7: row 1's bad line next
        sbc #1
        jsr put
        stx entries
        rts
@crunch:
        lda #3                  ; line 58 as it is: YSCROLL 3
        jsr put
        lda #59 + 1             ; each crunched line: (line + 1) & 7
@lines: jsr put
        dey
        bne @lines
        stx entries
        rts

; Table entry X = $18 | (A & 7); X and A one up.
put:    pha
        and #7
        ora #$18
        sta table,x
        pla
        clc
        adc #1
        inx
        rts

; Cycle 7 of line 54: to cycle 1 of line 58, 246 cycles, then a line a
; round.
sync_effect:
        ldx #0                  ; 2
        delay_long 244
line_loop:
        lda table,x             ; 1-4
        sta $d011               ; 5-8: the write in cycle 8
        delay 47                ; 9-55
        inx                     ; 56-57
        cpx entries             ; 58-60
        bne line_loop           ; 61-63
        same_page line_loop
        jmp sync_done
