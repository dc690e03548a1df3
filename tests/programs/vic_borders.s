; The borders opened on the exact board, with what shows behind them: the
; idle state's byte at $3FFF ($39FF with ECM) of the bank the VIC-II sees,
; and sprites. The test reads the picture; the program checks the
; collisions.
;
; - Top and bottom: RSEL goes to 24 rows in line 249, after the 24-row
;   bottom compare (247) and before the 25-row one (251), so the vertical
;   border flip-flop is never set, and the top border of the next frame is
;   open as well; back to 25 rows in line 282. Below the
;   last row the sequencer is idle and shows $BFFF = $F0 (bank 2; bank 0's
;   $3FFF holds $FF) in black on the background.
; - Sides: in each of the lines 261-281, $D016 goes to 38 columns in cycle
;   56 (the chip sees it from cycle 57, X 344: the 38-column compare, X 335,
;   has passed and the 40-column one, X 344, no longer matches) and back to
;   40 columns in cycle 22 of the next line, so the main border flip-flop
;   stays clear from X 344 of line 261 to X 344 of line 282. The opened side
;   border shows the background colour.
; - Sprite 6 at X 100 and sprite 7 at X 360 (in the right border), both at
;   Y 4: lines 261-281 (and 5-25). The lines of the side border loop are
;   those of their DMA, which holds the processor's reads in cycles 4-10.
; - ECM from cycle 10 of line 282 to line 296: the idle byte is $B9FF = $18.
; Verdict 0 after three frames if each frame's sprite-background collisions
; are sprite 6's only (it lies over the idle byte's black pixels; sprite 7
; over the border's background none); 3 if not.
        .include "harness.inc"

SYNC_LINE = 252
        .include "raster_sync.inc"

frames = $02
count  = $03
hits   = $04

main:   init_machine
        lda #$01                ; bank 2, $8000-$BFFF
        sta $dd00
        fill_memory $8400, 1000, 0
        fill_memory $a000, 8, 0
        fill_memory $b000, 64, $ff
        lda #$f0
        sta $bfff
        lda #$18
        sta $b9ff
        lda #$ff                ; what bank 0 would show
        sta $3fff
        sta $39ff
        lda #$18                ; screen $8400, characters $A000
        sta $d018
        lda #14
        sta $d020
        lda #6
        sta $d021
        lda #$c0                ; sprites 6 and 7: $B000
        sta $87fe
        sta $87ff
        lda #100
        sta $d00c
        lda #<360
        sta $d00e
        lda #$80
        sta $d010
        lda #4
        sta $d00d
        sta $d00f
        lda #7
        sta $d02d
        lda #5
        sta $d02e
        lda #$c0
        sta $d015
        lda #0
        sta frames
        jsr sync_arm
        cli
@frame: lda #249
        jsr wait_line
        lda #$13                ; 24 rows
        sta $d011
        lda #296 - 256          ; after the interrupt, $D012 40 is line 296
        jsr wait_line
        lda #$1b                ; ECM off
        sta $d011
        lda frames
        cmp #3
        bcc @frame
        lda hits
        cmp #$40
        bne @wrong
        lda #0
        sta DEBUG_PORT
        jmp @frame
@wrong: verdict 3

; Cycle 7 of line 254: to cycle 2 of line 261, 436 cycles.
sync_effect:
        lda #21                 ; 2: lines 261-281
        sta count               ; 3
        ldx #$00                ; 2: 38 columns
        delay_long 427          ; (Y left 0)
        ldy #$08                ; 2: 40 columns
side_loop:
        nop                     ; 2-3
        nop                     ; read in 4, held to 11: 11-12
        nop                     ; 13-14
        nop                     ; 15-16
        nop                     ; 17-18
        sty $d016               ; 19-22: 40 columns from cycle 23
        delay 30                ; 23-52
        stx $d016               ; 53-56: 38 columns from cycle 57
        dec count               ; 57-61
        bne side_loop           ; 62-63, 1 (taken)
        same_page side_loop
        sty $d016               ; line 282, 1-4: 40 columns
        lda #$5b                ; 5-6: ECM, 25 rows
        sta $d011               ; 7-10
        lda $d01f               ; the frame's collisions, cleared
        sta hits
        inc frames
        jmp sync_done
