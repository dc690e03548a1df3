; Guards against a bad line that takes the wrong number of cycles from the
; processor: the VIC-II pulls BA low from cycle 12 of a bad line and holds
; the bus until BA rises at cycle 55, so a processor that only reads is
; stopped 43 cycles (40 c-accesses + 3 of BA's lead). With sprite 0's
; data read in cycles 58-59 of the same line its BA (from cycle 55) joins
; the bad line's: 48 cycles, 5 more.
;
; The window runs over lines 97-100 around the bad line 99 (YSCROLL 3);
; the reference is the same window with YSCROLL 7 (bad lines 95 and 103,
; none inside). Verdicts: 1 the bad line did not take 43 cycles, 2 with the
; sprite not 48. The differences are kept at $10 (2 bytes) and $12.
        .include "harness.inc"
WINDOW_NOPS = 70
        .include "dma_window.inc"

reference = $02         ; 2 bytes
bad       = $10         ; 2 bytes
with_sprite = $12       ; 2 bytes

main:   init_machine
        jsr stopwatch_setup
        lda #$80        ; sprite 0's pointer: data at $2000
        sta $07f8
        lda #100
        sta $d000
        lda #99         ; first line of DMA: 99, in cycles 55-59
        sta $d001
        lda #0
        sta $d010

        lda #$1f
        jsr frame_with_d011
        lda #97
        jsr measure
        lda elapsed
        sta reference
        lda elapsed+1
        sta reference+1

        lda #$1b
        jsr frame_with_d011
        lda #97
        jsr measure
        steal_into reference, bad

        lda #$01
        sta $d015
        lda #$1b
        jsr frame_with_d011
        lda #97
        jsr measure
        steal_into reference, with_sprite
        lda #0
        sta $d015

        lda bad+1
        bne fail1
        lda bad
        cmp #43
        beq :+
fail1:  verdict 1
:       lda with_sprite+1
        bne fail2
        lda with_sprite
        cmp #48
        beq :+
fail2:  verdict 2
:       verdict 0

; $D011 = A at the top of a frame.
frame_with_d011:
        pha
        jsr wait_frame
        pla
        sta $d011
        rts
