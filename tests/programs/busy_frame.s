; A busy frame for the exact board's speed and for its golden checksums:
; every chip at work in every frame. Three SID voices play (sawtooth, pulse,
; triangle), the first through the low-pass filter, their pitches moved each
; frame; eight sprites (some expanded, some multicolour) move over a screen
; of mixed characters, moved by a raster interrupt in the lower border;
; CIA1's timer A interrupts about 60 times a second, as the KERNAL's does,
; and its handler sweeps the filter; CIA2's timer B runs one-shots that the
; main loop restarts; and the main loop splits the border colour at three
; lines of every frame. Never reports a verdict: it runs until it is
; stopped.
        .include "harness.inc"

frames   = $02
sweep    = $03
shots    = $04

SPRITE_BLOCK = $0340    ; block 13 in bank 0

main:   init_machine
        lda #0
        sta frames
        sta sweep
        sta shots
        ; A screen of every character code, and colours across it.
        ldx #0
@screen:
        txa
        sta $0400,x
        sta $0500,x
        sta $0600,x
        sta $06e8,x
        and #$0f
        sta $d800,x
        sta $d900,x
        sta $da00,x
        sta $dae8,x
        inx
        bne @screen
        lda #6
        sta $d021
        ; The sprite's 63 bytes: stripes.
        ldx #62
@shape: txa
        and #3
        tay
        lda stripes,y
        sta SPRITE_BLOCK,x
        dex
        bpl @shape
        ldx #7
@sprites:
        lda #SPRITE_BLOCK / 64
        sta $07f8,x
        txa
        clc
        adc #1
        sta $d027,x
        txa
        asl a
        tay
        lda start_x,x
        sta $d000,y
        lda start_y,x
        sta $d001,y
        dex
        bpl @sprites
        lda #$ff
        sta $d015
        lda #$00
        sta $d010
        lda #$21
        sta $d017
        lda #$42
        sta $d01d
        lda #$18
        sta $d01c
        lda #$81
        sta $d01b
        lda #10
        sta $d025
        lda #13
        sta $d026

        ; The three voices.
        ldx #24
@sid:   lda sid_registers,x
        sta $d400,x
        dex
        bpl @sid

        ; Interrupts: the raster at line 250, CIA1 timer A every 16,421
        ; cycles, CIA2 timer B one-shot (polled, no NMI).
        set_irq handler
        lda #250
        sta $d012
        lda #$1b
        sta $d011
        lda #1
        sta $d01a
        lda #$25
        sta $dc04
        lda #$40
        sta $dc05
        lda #$81
        sta $dc0d
        lda #$11
        sta $dc0e
        lda #$00
        sta $dd06
        lda #$10
        sta $dd07
        lda #$19
        sta $dd0f
        cli

        ; The border splits, and CIA2's one-shot restarted once it stopped.
@frame: ldx #0
@split: lda splits,x
        jsr wait_line
        lda splits+1,x
        sta $d020
        lda $dd0f
        and #1
        bne :+
        inc shots
        lda #$19
        sta $dd0f
:       inx
        inx
        cpx #6
        bne @split
        jmp @frame

handler:
        pha
        txa
        pha
        tya
        pha
        lda $dc0d
        and #1
        beq @raster
        ; Timer A: the filter sweeps.
        inc sweep
        lda sweep
        sta $d416
@raster:
        lda $d019
        and #1
        beq @done
        sta $d019
        inc frames
        ; Each sprite moves by its own step, X to the right (into the MSB
        ; range and round), Y down.
        ldx #7
@move:  txa
        asl a
        tay
        lda $d000,y
        clc
        adc step_x,x
        sta $d000,y
        bcc :+
        lda bit_of,x
        eor $d010
        sta $d010
:       lda $d001,y
        clc
        adc step_y,x
        sta $d001,y
        dex
        bpl @move
        ; The voices' pitches follow the frame count.
        lda frames
        sta $d400
        asl a
        sta $d407
        lda frames
        lsr a
        sta $d40f
@done:  pla
        tay
        pla
        tax
        pla
        rti

stripes:  .byte $ff, $00, $aa, $3c
start_x:  .byte 24, 60, 96, 132, 168, 204, 240, 20
start_y:  .byte 50, 70, 90, 110, 130, 150, 170, 190
step_x:   .byte 1, 2, 3, 1, 2, 3, 4, 1
step_y:   .byte 1, 0, 1, 2, 0, 1, 1, 3
bit_of:   .byte $01, $02, $04, $08, $10, $20, $40, $80

; Raster line, border colour.
splits: .byte 60, 14
        .byte 150, 2
        .byte 200, 7

; Voice 1 sawtooth, voice 2 pulse, voice 3 triangle, all gated with a held
; sustain; voice 1 through the low-pass filter at resonance 7, volume 15.
sid_registers:
        .byte $51, $1c, $00, $08, $21, $09, $f6
        .byte $d6, $0a, $00, $06, $41, $22, $f4
        .byte $93, $2e, $00, $00, $11, $00, $f0
        .byte $03, $40, $71, $1f
