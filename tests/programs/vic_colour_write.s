; A colour register written in a known cycle of a line, on the exact board:
; every frame the program syncs to the raster (raster_sync.inc), checks the
; sync by reading $D012 either side of two line starts, then writes the
; colour the test asked for into $D020 or $D021 in cycle 17 + DELAY counted
; from cycle 0 of line 104 (past 63 it is cycle 17 + DELAY - 63 of line
; 105, and so on), and the old colour back six cycles later: later when
; the bad line 107 holds the processor's reads from its cycle 12 to 54. The test reads the
; picture: the new colour from the pixel the write's next cycle draws.
;
; Parameters, poked by the test before the first frame:
;   $0340  the register's low byte: $20 (border) or $21 (background)
;   $0341  DELAY, 0-200
;   $0342  the new colour
; Verdict 0 after three frames in step; 1 the sync one cycle late (line 103
; read in cycle 63 of line 102), 2 one cycle early (103 read in cycle 1 of
; line 104). The screen is blank (a character of zero bits), border light
; blue, background blue.
        .include "harness.inc"

SYNC_LINE = 100
        .include "raster_sync.inc"

param_register = $0340
param_delay    = $0341
param_colour   = $0342
frames         = $02
SLIDE_BYTES    = 200

main:   init_machine
        fill_memory $0400, 1000, 0
        fill_memory $2000, 8, 0
        lda #$18                ; screen $0400, characters $2000
        sta $d018
        lda #14
        sta $d020
        lda #6
        sta $d021
        lda #0
        sta frames
        ; The store's address and colours, and the slide's entry: entering
        ; SLIDE_BYTES + 1 - DELAY bytes in, the slide takes 2 + DELAY cycles.
        lda param_register
        sta store_new + 1
        sta store_old + 1
        ldx #14
        cmp #$20
        beq @old
        ldx #6
@old:   stx load_old + 1
        lda param_colour
        sta load_new + 1
        lda #<(slide + SLIDE_BYTES + 1)
        sec
        sbc param_delay
        sta slide_jump + 1
        lda #>(slide + SLIDE_BYTES + 1)
        sbc #0
        sta slide_jump + 2
        jsr sync_arm
        cli
@wait:  lda frames
        cmp #3
        bcc @wait
        lda #0
        sta DEBUG_PORT
@idle:  jmp @idle

; Cycle 7 of line 102.
sync_effect:
        delay 53                ; 7-59
        lda $d012               ; 60-63: read in cycle 63 of line 102
        cmp #102                ; line 103: 1-2
        beq @in_step            ; 3-5
        same_page @in_step
        jmp late
@in_step:
        delay 55                ; 6-60
        lda $d012               ; 61-63, 1: read in cycle 1 of line 104
        cmp #104                ; 2-3
        beq slide_jump          ; 4-6
        same_page slide_jump
        jmp early
slide_jump:
        jmp slide               ; 7-9
slide:  .res SLIDE_BYTES, $c9   ; CMP #$C9 ... CMP #$C5 or CMP $EA, NOP:
        .byte $c5               ; 2 + DELAY cycles, 10 to 11 + DELAY
        nop
load_new:
        lda #0                  ; 12 + DELAY
store_new:
        sta $d020               ; 14 + DELAY: the write in cycle 17 + DELAY
load_old:
        lda #0
store_old:
        sta $d020               ; the write in cycle 23 + DELAY
        inc frames
        jmp sync_done

late:   verdict 1
early:  verdict 2
