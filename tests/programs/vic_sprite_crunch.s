; Sprite crunch on the exact board: sprite 7, Y expanded, at Y 250 (lines
; 251 on, in the opened bottom border), has its $D017 bit cleared in cycle
; 15 of line 249 + 2 x K. In those lines the expansion flip-flop is clear
; (line 250's cycle 55 cleared it as the DMA began, and it is inverted in
; every cycle 55), so cycle 15 left MCBASE alone; cleared $D017 sets the
; flip-flop before cycle 16, which then mixes MC into MCBASE:
; MCBASE = ($2A & (MCBASE & MC)) | ($15 & (MCBASE | MC)). The sprite goes
; on from there, three bytes a line, until MCBASE reaches 63. The test reads
; the sprite's 24 pixels on each line.
;
; Parameters, poked by the test before the first frame:
;   $0340  K, 1-3
;   $0341  the value written to $D017: $00 (the crunch) or $80 (none)
; The sprite's 64 bytes (its block at $3000) are 4 x N + 1, so each line
; names the bytes it shows. Verdict 0 after three frames.
;
; Timing: the sync lands in line 248, which puts $D017 back to $80 (the
; sprite has ended by then) and RSEL to 24 rows (after the 24-row bottom
; compare, line 247; back to 25 rows from line 252), then counts cycles
; to line 249 + 2K. From line 251 on, sprite 7's DMA holds the processor's
; reads in cycles 6-10 of every line (BA from three cycles before its
; accesses in cycles 9 and 10): the delay loop reads in every cycle, so
; each of those lines gives it 58 cycles, and two lines are a round of 116.
; The LDA before the store starts in cycle 4 of the crunch line, its
; operand read in cycle 6 is held to cycle 11, and the STA writes in 15.
        .include "harness.inc"

SYNC_LINE = 246
        .include "raster_sync.inc"

param_k     = $0340
param_value = $0341
frames      = $02
k           = $03
value       = $04

main:   init_machine
        fill_memory $0400, 1000, 0
        fill_memory $2000, 8, 0
        lda #0
        sta $3fff               ; the idle byte: background behind the sprite
        ldx #63                 ; sprite bytes 4 x N + 1
@data:  txa
        asl
        asl
        ora #1
        sta $3000,x
        dex
        bpl @data
        lda #$18                ; screen $0400, characters $2000
        sta $d018
        lda #14
        sta $d020
        lda #6
        sta $d021
        lda #$c0                ; sprite 7: $3000
        sta $07ff
        lda #100
        sta $d00e
        lda #250
        sta $d00f
        lda #1
        sta $d02e
        lda #$80
        sta $d017
        sta $d015
        lda param_k
        sta k
        lda param_value
        sta value
        lda #0
        sta frames
        jsr sync_arm
        cli
@wait:  lda frames
        cmp #3
        bcc @wait
        lda #0
        sta DEBUG_PORT
@idle:  jmp @idle

; Cycle 7 of line 248. The LDA before the store must start in cycle 4 of
; line 249 + 2K: 126K + 60 cycles of the beam on, 116K + 70 of them the
; processor's (2K - 2 lines of DMA before it): 15 + 56 + (116K - 1).
sync_effect:
        lda #$80                ; 7-8
        sta $d017               ; 9-12
        ldx k                   ; 13-15
        lda #$13                ; 16-17: 24 rows
        sta $d011               ; 18-21
        delay 56
crunch_loop:
        ldy #22                 ; 2
@inner: dey                     ; 22 x 5 - 1 = 109
        bne @inner
        same_page @inner
        dex                     ; 2
        bne crunch_loop         ; 3: 116 a round, 115 for the last
        same_page crunch_loop
        lda value               ; 4-5, 6 held to 11
        sta $d017               ; 12-15
@late:  lda $d012               ; 25 rows once line 251 has passed
        cmp #252
        bcc @late
        lda #$1b
        sta $d011
        inc frames
        jmp sync_done
