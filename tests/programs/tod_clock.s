; Guards against a time-of-day clock that counts at the wrong rate, does
; not carry, latches or stops on the wrong access, or whose alarm raises no
; interrupt. The TOD pin carries the 50 Hz pulse (985,248 / 50 = 19,704.96
; cycles); CRA bit 7 set divides it by 5 into tenths, clear by 6.
;
; For CIA1, then CIA2 (verdicts 16 higher), with the chip's timer B
; counting timer A's underflows (timer A: 1,000 cycles) as a stopwatch:
;   1 from one tenth to five tenths later at 50 Hz, 25 pulses = 492,624
;     cycles: 492 underflows;
;   2 the same with bit 7 clear, 30 pulses = 591,149 cycles: 591;
;   3 1:59:59.9 goes on to 2:00:00.0 (read hours first: the read latches
;     the clock until the tenths are read);
;   4 hours read at 1:00:00.2, then 20 frames (393,120 cycles, almost four
;     tenths): minutes, seconds and tenths still read 0:00.2;
;   5 ... and the next read of the tenths, no longer latched, 5 or 6;
;   6 hours written at 0.3, 20 frames: the clock stopped at 0.3;
;   7 tenths written 3: running again, 20 frames later 6 or 7;
;   8 alarm at 1:00:00.5 with its interrupt enabled, clock set to 1:00:00.0,
;     40 frames: exactly one interrupt (IRQ for CIA1, NMI for CIA2);
;   9 ... whose ICR read $84; 10 ... taken with the tenths at 5.
; Kept: the underflow counts at $10 (2 bytes) and $12 (2), the reads at
; $14-$17, the interrupt's ICR and tenths at $18, $19.
        .include "harness.inc"

cia      = $20          ; 2 bytes: $DC00 or $DD00
base     = $22          ; 0 for CIA1, 16 for CIA2
hits     = $23
count50  = $10
count60  = $12
reads    = $14
seen     = $18
seen_tenths = $19

TENTHS = $08
SECONDS = $09
MINUTES = $0a
HOURS = $0b
ICR = $0d
CRA = $0e
CRB = $0f

.macro reg_write r, value
        ldy #r
        lda #value
        sta (cia),y
.endmacro

.macro reg_read r
        ldy #r
        lda (cia),y
.endmacro

; Hours first (the clock stops), tenths last (it starts).
.macro set_clock h, m, s, t
        reg_write HOURS, h
        reg_write MINUTES, m
        reg_write SECONDS, s
        reg_write TENTHS, t
.endmacro

.macro fail code
        lda #code
        jmp failed
.endmacro

main:   init_machine
        set_irq tod_interrupt
        set_nmi tod_interrupt
        lda #$00
        sta cia
        lda #$dc
        sta cia+1
        lda #0
        sta base
        jsr test_chip
        lda #$dd
        sta cia+1
        lda #16
        sta base
        jsr test_chip
        verdict 0

failed: clc
        adc base
        jmp report

test_chip:
        ; 1 and 2: the rate.
        lda #$80
        jsr count_five_tenths
        sta count50
        stx count50+1
        cpx #>492
        bne fail1
        cmp #<492
        beq :+
fail1:  fail 1
:       lda #$00
        jsr count_five_tenths
        sta count60
        stx count60+1
        cpx #>591
        bne fail2
        cmp #<591
        beq :+
fail2:  fail 2

        ; 3: the carry through every digit into the hours.
:       reg_write CRA, $80
        set_clock $01, $59, $59, $09
        ldx #TENTHS
        lda #$00
        jsr wait_digit
        reg_read HOURS
        sta reads
        reg_read MINUTES
        sta reads+1
        reg_read SECONDS
        sta reads+2
        reg_read TENTHS
        sta reads+3
        lda reads
        cmp #$02
        bne fail3
        lda reads+1
        ora reads+2
        ora reads+3
        beq :+
fail3:  fail 3

        ; 4 and 5: the latch.
:       set_clock $01, $00, $00, $00
        ldx #TENTHS
        lda #$02
        jsr wait_digit
        reg_read HOURS
        jsr twenty_frames
        reg_read MINUTES
        sta reads
        reg_read SECONDS
        sta reads+1
        reg_read TENTHS
        sta reads+2
        reg_read TENTHS
        sta reads+3
        lda reads
        ora reads+1
        bne fail4
        lda reads+2
        cmp #$02
        beq :+
fail4:  fail 4
:       lda reads+3
        cmp #$05
        beq :+
        cmp #$06
        beq :+
        fail 5

        ; 6 and 7: stopped by a write of the hours, started by the tenths.
:       set_clock $01, $00, $00, $00
        ldx #TENTHS
        lda #$03
        jsr wait_digit
        reg_write HOURS, $01
        jsr twenty_frames
        reg_read SECONDS
        sta reads
        reg_read TENTHS
        sta reads+1
        lda reads
        bne fail6
        lda reads+1
        cmp #$03
        beq :+
fail6:  fail 6
:       reg_write TENTHS, $03
        jsr twenty_frames
        reg_read TENTHS
        sta reads+2
        cmp #$06
        beq :+
        cmp #$07
        beq :+
        fail 7

        ; 8-10: the alarm's interrupt.
:       reg_write CRB, $80
        set_clock $01, $00, $00, $05
        reg_write CRB, $00
        reg_read ICR
        lda #0
        sta hits
        sta seen
        sta seen_tenths
        reg_write ICR, $84
        cli
        set_clock $01, $00, $00, $00
        ldx #40
:       jsr wait_frame
        dex
        bne :-
        sei
        reg_write ICR, $04
        lda hits
        cmp #1
        beq :+
        fail 8
:       lda seen
        cmp #$84
        beq :+
        fail 9
:       lda seen_tenths
        cmp #$05
        beq :+
        fail 10
:       rts

; At 50 Hz (A = $80) or 60 Hz (A = 0): timer B's count of timer A's
; underflows from the change to one tenth to the change to six, in A (low)
; and X (high).
count_five_tenths:
        pha
        ldy #CRA
        sta (cia),y     ; the rate, timer A stopped
        reg_write CRB, $00
        reg_write $04, <999
        reg_write $05, >999
        reg_write $06, $ff
        reg_write $07, $ff
        set_clock $01, $00, $00, $00
        ldx #TENTHS
        lda #$01
        jsr wait_digit
        reg_write CRB, $51      ; force load, start, count timer A's underflows
        pla
        pha
        ora #$11                ; force load, start
        ldy #CRA
        sta (cia),y
        ldx #TENTHS
        lda #$06
        jsr wait_digit
        reg_write CRB, $00
        pla
        ldy #CRA
        sta (cia),y             ; timer A stopped, the rate kept
        sec                     ; $FFFF minus the counter: no borrow
        lda #$ff
        ldy #$07
        sbc (cia),y
        tax
        lda #$ff
        dey
        sbc (cia),y
        rts

; Waits until TOD register X reads A.
wait_digit:
        sta reads
        txa
        tay
:       lda (cia),y
        cmp reads
        bne :-
        rts

twenty_frames:
        ldx #20
:       jsr wait_frame
        dex
        bne :-
        rts

tod_interrupt:
        pha
        tya
        pha
        ldy #ICR
        lda (cia),y
        sta seen
        ldy #TENTHS
        lda (cia),y
        sta seen_tenths
        inc hits
        pla
        tay
        pla
        rti
