; Guards against a raster interrupt that fires on the wrong line, more or
; less than once per frame or without its status bits, against a compare
; line above 255 (bit 8 in $D011) being ignored, against an interrupt while
; the source is disabled, and against a pending raster bit not interrupting
; at once when it is enabled.
;
; Verdicts: 1 line 100 not once a frame; 2 wrong line or status seen by the
; handler at line 100; 3 line 300 not once a frame; 4 wrong line or status
; at line 300; 5 an interrupt while disabled; 6 status while disabled not
; $01; 7 no interrupt at once when enabled with the bit pending.
        .include "harness.inc"

count      = $02        ; interrupts taken in the current phase
bad        = $03        ; nonzero once the handler saw something wrong
want_low   = $04        ; $D012 the handler expects
want_high  = $05        ; bit 7 of $D011 the handler expects
check_line = $06        ; 0: the handler checks nothing
status     = $07        ; $D019 as read while disabled

main:   init_machine
        set_irq handler
        lda #0
        sta count
        sta bad

        ; Line 100, three frames.
        lda #100
        sta want_low
        sta $d012
        lda #0
        sta want_high
        lda #1
        sta check_line
        lda #$1b
        sta $d011
        lda #$ff
        sta $d019
        lda #1
        sta $d01a
        jsr count_three_frames
        lda bad
        beq :+
        verdict 2
:       lda count
        cmp #3
        beq :+
        verdict 1

        ; Line 300: bit 8 of the compare comes from bit 7 of $D011.
:       lda #<300
        sta want_low
        sta $d012
        lda #$80
        sta want_high
        lda #$9b
        sta $d011
        lda #$ff
        sta $d019
        jsr count_three_frames
        lda bad
        beq :+
        verdict 4
:       lda count
        cmp #3
        beq :+
        verdict 3

        ; Disabled: the status bit is set, bit 7 and the interrupt are not.
:       lda #0
        sta $d01a
        sta check_line
        sta count
        lda #150
        sta $d012
        lda #$1b
        sta $d011
        lda #$ff
        sta $d019
        cli
        jsr wait_frame
        jsr wait_frame
        lda $d019
        sta status
        lda count
        beq :+
        verdict 5
:       lda status
        and #$8f
        cmp #$01
        beq :+
        verdict 6

        ; Enabling with the bit pending interrupts before the next
        ; instructions have run.
:       lda #1
        sta $d01a
        nop
        nop
        sei
        lda count
        cmp #1
        beq :+
        verdict 7
:       verdict 0

handler:
        pha
        lda check_line
        beq @ack
        lda $d019
        and #$81
        cmp #$81
        beq :+
        inc bad
:       lda $d012
        cmp want_low
        beq :+
        inc bad
:       lda $d011
        and #$80
        cmp want_high
        beq @ack
        inc bad
@ack:   inc count
        lda #$01
        sta $d019
        pla
        rti

; Interrupts on for three whole frames, counted from the start of a frame.
count_three_frames:
        cli
        jsr wait_frame
        lda #0
        sta count
        jsr wait_frame
        jsr wait_frame
        jsr wait_frame
        sei
        rts
