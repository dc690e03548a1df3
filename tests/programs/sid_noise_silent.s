; Guards against a SID that stands still while its sound is off: a program
; taking random numbers from voice 3's noise (OSC3, $D41B) would read one
; value forever, and ENV3 ($D41C) would never follow a gate. Run with sound
; and pacing off. Voice 3 plays noise at frequency $FFFF with its gate off
; and the volume at 0; 32 reads of OSC3 some 100 cycles apart must show the
; value changing at least 16 times (verdict 1 if not). Then the gate rises
; with attack 0 and sustain 15: a frame later ENV3 must read 255 (verdict 2).
        .include "harness.inc"

changes = $02
last    = $03

main:   init_machine
        clear_sid
        lda #$ff                ; voice 3 at frequency $FFFF
        sta $d40e
        sta $d40f
        lda #$80                ; noise, gate off
        sta $d412
        jsr wait_frame          ; the chip runs on its own meanwhile
        lda #0
        sta changes
        lda $d41b
        sta last
        ldy #32
@read:  ldx #20                 ; about 100 cycles
@delay: dex
        bne @delay
        lda $d41b
        cmp last
        beq @same
        inc changes
@same:  sta last
        dey
        bne @read
        lda changes
        cmp #16
        bcs @envelope
        verdict 1

@envelope:
        lda #$00                ; attack 0, decay 0
        sta $d413
        lda #$f0                ; sustain 15
        sta $d414
        lda #$81                ; noise, gate on
        sta $d412
        jsr wait_frame
        lda $d41c
        cmp #$ff
        beq @passed
        verdict 2
@passed:
        verdict 0
