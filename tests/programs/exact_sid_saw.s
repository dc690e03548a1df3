; A sawtooth at a high note for the spectrum of the exact board's sound:
; voice 1 at frequency register $8000 (985,248 x $8000 / 2^24 = 1,924.3 Hz),
; attack 0, sustain 15, volume 15, no filter, held for 150 frames; its
; harmonics run far past half the output rate, so any that fold back show
; as components between the harmonics. Then verdict 0.
        .include "harness.inc"

main:   init_machine
        clear_sid
        lda #$00
        sta $d400
        lda #$80
        sta $d401
        lda #$00                ; attack 0, decay 0
        sta $d405
        lda #$f0                ; sustain 15
        sta $d406
        lda #$0f
        sta $d418
        lda #$21                ; sawtooth, gate on
        sta $d404
        ldx #150
:       jsr wait_frame
        dex
        bne :-
        verdict 0
