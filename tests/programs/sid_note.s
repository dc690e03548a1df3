; Guards against a SID that plays a note at the wrong pitch, sounds before its
; gate rises or keeps sounding after its release. Voice 1 plays a sawtooth
; with frequency register $1000 at full volume: 20 frames of silence with the
; volume already up, the gate on for 100 frames, the gate off (release 0,
; a few milliseconds), 20 more frames, then verdict 0. The test measures the
; recorded pitch: one kept sample stands for 43 SID cycles, so the file holds
; $1000 * 43 * 22,500 / 2^24 = 236.2 Hz.
        .include "harness.inc"

FREQUENCY = $1000

main:   init_machine
        ldx #$18                ; every SID register to 0
        lda #0
@clear: sta $d400,x
        dex
        bpl @clear
        lda #$00                ; attack 0, decay 0
        sta $d405
        lda #$f0                ; sustain 15, release 0
        sta $d406
        lda #<FREQUENCY
        sta $d400
        lda #>FREQUENCY
        sta $d401
        lda #$0f                ; volume 15: alone it makes no sound
        sta $d418
        ldx #20
        jsr wait_frames
        lda #$21                ; sawtooth, gate on
        sta $d404
        ldx #100
        jsr wait_frames
        lda #$20                ; gate off: release
        sta $d404
        ldx #20
        jsr wait_frames
        verdict 0

wait_frames:
@next:  jsr wait_frame
        dex
        bne @next
        rts
