; Guards against CIA timers that count at the wrong rate, don't reload or
; don't stop, interrupt while masked, or deliver the NMI as a level instead
; of an edge.
;
; Each phase starts a timer at the top of a frame, runs two frames (40,560
; cycles) and counts interrupts:
;   1 CIA1 timer A continuous, latch 1000, IRQ: 38-41
;   2 CIA1 timer B one-shot, latch 5000, IRQ: 1, and its counter then stands
;   3 CIA1 timer A continuous with its interrupt masked: 0, counter moving
;   4 CIA2 timer A continuous, latch 2000, NMI acknowledged: 19-21
;   5 CIA2 timer B one-shot, latch 3000, NMI: 1
;   6 CIA2 timer A continuous, latch 2000, NMI never acknowledged: 1, since
;     the line stays high and the NMI is taken on its rising edge only
;   7 CIA1 timer B counting timer A underflows ($DC0F $51): stands still
;   8 CIA1 timer B continuous, latch 1000, IRQ: 38-41
;   9 CIA1 timer A one-shot, latch 5000, IRQ: 1
; The verdict is the failing phase's number; the counts are kept at $10-$18.
        .include "harness.inc"

count  = $02
value  = $03            ; 2 bytes
counts = $10            ; one per phase

main:   init_machine
        set_irq irq_handler
        set_nmi nmi_ack_handler
        cli

        ; Phase 1.
        lda #<1000
        sta $dc04
        lda #>1000
        sta $dc05
        lda #$81
        sta $dc0d
        jsr start_count
        lda #$11
        sta $dc0e
        jsr two_frames
        lda #0
        sta $dc0e
        lda #$01
        sta $dc0d
        lda count
        sta counts+0
        cmp #38
        bcc fail1
        cmp #42
        bcc phase2
fail1:  verdict 1

        ; Phase 2.
phase2: lda #<5000
        sta $dc06
        lda #>5000
        sta $dc07
        lda #$82
        sta $dc0d
        jsr start_count
        lda #$19
        sta $dc0f
        jsr two_frames
        lda count
        sta counts+1
        cmp #1
        bne fail2
        jsr counter_b_stands
        bcc phase3
fail2:  verdict 2

        ; Phase 3.
phase3: lda #$02
        sta $dc0d
        lda #<1000
        sta $dc04
        lda #>1000
        sta $dc05
        jsr start_count
        lda #$11
        sta $dc0e
        jsr two_frames
        lda count
        sta counts+2
        bne fail3
        jsr counter_a_moves
        bcc phase4
fail3:  verdict 3

        ; Phase 4.
phase4: lda #0
        sta $dc0e
        lda #<2000
        sta $dd04
        lda #>2000
        sta $dd05
        lda #$81
        sta $dd0d
        jsr start_count
        lda #$11
        sta $dd0e
        jsr two_frames
        lda #0
        sta $dd0e
        lda #$01
        sta $dd0d
        lda $dd0d
        lda count
        sta counts+3
        cmp #19
        bcc fail4
        cmp #22
        bcc phase5
fail4:  verdict 4

        ; Phase 5.
phase5: lda #<3000
        sta $dd06
        lda #>3000
        sta $dd07
        lda #$82
        sta $dd0d
        jsr start_count
        lda #$19
        sta $dd0f
        jsr two_frames
        lda #$02
        sta $dd0d
        lda $dd0d
        lda count
        sta counts+4
        cmp #1
        beq phase6
        verdict 5

        ; Phase 6.
phase6: set_nmi nmi_count_handler
        lda #<2000
        sta $dd04
        lda #>2000
        sta $dd05
        lda #$81
        sta $dd0d
        jsr start_count
        lda #$11
        sta $dd0e
        jsr two_frames
        lda #0
        sta $dd0e
        lda $dd0d
        lda count
        sta counts+5
        cmp #1
        beq phase7
        verdict 6

        ; Phase 7.
phase7: lda #<1000
        sta $dc04
        lda #>1000
        sta $dc05
        lda #$11
        sta $dc0e
        lda #$34
        sta $dc06
        lda #$12
        sta $dc07
        lda #$51
        sta $dc0f
        jsr two_frames
        lda #0
        sta $dc0e
        sta $dc0f
        lda $dc06
        sta counts+6
        cmp #$34
        bne fail7
        lda $dc07
        cmp #$12
        beq phase8
fail7:  verdict 7

        ; Phase 8.
phase8: lda #<1000
        sta $dc06
        lda #>1000
        sta $dc07
        lda #$82
        sta $dc0d
        jsr start_count
        lda #$11
        sta $dc0f
        jsr two_frames
        lda #0
        sta $dc0f
        lda #$02
        sta $dc0d
        lda $dc0d
        lda count
        sta counts+7
        cmp #38
        bcc fail8
        cmp #42
        bcc phase9
fail8:  verdict 8

        ; Phase 9.
phase9: lda #<5000
        sta $dc04
        lda #>5000
        sta $dc05
        lda #$81
        sta $dc0d
        jsr start_count
        lda #$19
        sta $dc0e
        jsr two_frames
        lda count
        sta counts+8
        cmp #1
        bne fail9
        verdict 0
fail9:  verdict 9

; Starts counting at the beginning of a frame, so that the timer started
; next runs for two whole frames.
start_count:
        jsr wait_frame
        lda #0
        sta count
        rts

two_frames:
        jsr wait_frame
        jmp wait_frame

; Carry clear when two reads of timer B's counter a frame apart agree.
counter_b_stands:
        lda $dc06
        sta value
        lda $dc07
        sta value+1
        jsr wait_frame
        lda $dc06
        cmp value
        bne @moved
        lda $dc07
        cmp value+1
        bne @moved
        clc
        rts
@moved: sec
        rts

; Carry clear when timer A's high byte changes within a few hundred cycles.
counter_a_moves:
        lda $dc05
        sta value
        ldx #100
@delay: dex
        bne @delay
        lda $dc05
        cmp value
        beq @stood
        clc
        rts
@stood: sec
        rts

irq_handler:
        pha
        lda $dc0d
        inc count
        pla
        rti

nmi_ack_handler:
        pha
        lda $dd0d
        inc count
        pla
        rti

nmi_count_handler:
        inc count
        rti
