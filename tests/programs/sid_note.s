; Guards against a SID that plays a note at the wrong pitch, sounds before its
; gate rises or keeps sounding after its release. Voice 1 holds a triangle
; with frequency register 7217 at full volume: 20 frames of silence with the
; volume already up, the gate on for 100 frames, the gate off (release 0,
; a few milliseconds), 20 more frames, then verdict 0. The test measures the
; recorded pitch, which at the machine's paced clock of 1,014,000 cycles a
; second is 7217 * 1,014,000 / 2^24 = 436.2 Hz.
        .include "harness.inc"

FREQUENCY = 7217

main:   init_machine
        clear_sid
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
        lda #$11                ; triangle, gate on
        sta $d404
        ldx #100
        jsr wait_frames
        lda #$10                ; gate off: release
        sta $d404
        ldx #20
        jsr wait_frames
        verdict 0

wait_frames:
@next:  jsr wait_frame
        dex
        bne @next
        rts
