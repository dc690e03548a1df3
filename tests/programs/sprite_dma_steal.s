; Guards against sprite DMA that takes the wrong number of cycles: each
; sprite reads its pointer and three data bytes in two cycles, and BA falls
; three cycles before the first of them, so one sprite alone stops a reading
; processor 5 cycles; sprites fetched back to back keep BA low between
; them, so all eight take 8 x 2 + 3 = 19 (cycle 55 of their line to cycle
; 10 of the next). Sprite 7, fetched in cycles 9-10 of the next line, takes
; its 5 across the line's end.
;
; The sprites' Y is 250 (no bad lines there); the window runs over lines
; 249-251, the reference without sprites. Verdicts: 1 sprite 0 alone not 5
; cycles, 2 sprite 7 alone not 5, 3 all eight not 19. The differences are
; kept at $10, $12, $14 (2 bytes each).
        .include "harness.inc"
WINDOW_NOPS = 63
        .include "dma_window.inc"

reference = $02         ; 2 bytes
results   = $10         ; 2 bytes per case

main:   init_machine
        jsr stopwatch_setup
        ldx #7
:       lda #$80
        sta $07f8,x
        dex
        bpl :-
        ldx #14
:       lda #100
        sta $d000,x
        lda #250
        sta $d001,x
        dex
        dex
        bpl :-
        lda #0
        sta $d010

        lda #0
        jsr measure_with
        lda elapsed
        sta reference
        lda elapsed+1
        sta reference+1

        lda #$01
        jsr measure_with
        steal_into reference, results
        lda #$80
        jsr measure_with
        steal_into reference, results+2
        lda #$ff
        jsr measure_with
        steal_into reference, results+4
        lda #0
        sta $d015

        lda results+1
        bne fail1
        lda results
        cmp #5
        beq :+
fail1:  verdict 1
:       lda results+3
        bne fail2
        lda results+2
        cmp #5
        beq :+
fail2:  verdict 2
:       lda results+5
        bne fail3
        lda results+4
        cmp #19
        beq :+
fail3:  verdict 3
:       verdict 0

; The window over lines 249-251 with the sprites of A enabled.
measure_with:
        pha
        jsr wait_frame
        pla
        sta $d015
        lda #249
        jmp measure
