; Guards against CIA control and interrupt registers that read back what no
; 6526 answers. Expected values from the 6526 data sheet:
;   1 one-shot timer B started with $19 (start, one-shot, force load): $DC0F
;     reads $09, since force load is a strobe and always reads 0
;   2 after its underflow the start bit has cleared: $DC0F reads $08
;   3 the one-shot timer reloaded its counter from the latch (100) as it
;     stopped
;   4 writing the latch's high byte of a stopped timer loads the counter:
;     $DC04/$DC05 read $34/$12 after writing $34, $12 with timer A stopped
;   5 the same write while the timer runs leaves the counter alone (its high
;     byte stays below $20 after writing $56 into a running $1234 timer)
;   6 a masked underflow still sets its flag: $DC0D reads $01 (no bit 7)
;   7 that read cleared it: $DC0D then reads $00
;   8 enabling the mask of a flag that is already set interrupts at once:
;     one IRQ by the instruction after the write, its handler reading $81
;   9 the handler's read released the line: no second IRQ
;  10 the same on CIA2: enabling timer A's mask with its flag set gives one
;     NMI at once, the handler reading $81
; The verdict is the failing check's number, or 0.
        .include "harness.inc"

irqs     = $02
nmis     = $03
irq_icr  = $04
nmi_icr  = $05

main:   init_machine
        set_irq irq_handler
        set_nmi nmi_handler
        lda #0
        sta irqs
        sta nmis

        ; 1-3: one-shot timer B, latch 100.
        lda #100
        sta $dc06
        lda #0
        sta $dc07
        lda #$19
        sta $dc0f
        lda $dc0f
        cmp #$09
        beq :+
        verdict 1
:       jsr wait_200
        lda $dc0f
        cmp #$08
        beq :+
        verdict 2
:       lda $dc06
        cmp #100
        bne fail3
        lda $dc07
        beq :+
fail3:  verdict 3

        ; 4-5: latch high byte with timer A stopped, then running.
:       lda #0
        sta $dc0e
        lda #$34
        sta $dc04
        lda #$12
        sta $dc05
        lda $dc04
        cmp #$34
        bne fail4
        lda $dc05
        cmp #$12
        beq :+
fail4:  verdict 4
:       lda #$01                ; start, continuous
        sta $dc0e
        lda #$56
        sta $dc05
        lda $dc05
        cmp #$20
        bcc :+
        verdict 5
:       lda #0
        sta $dc0e

        ; 6-7: a masked underflow sets its flag; the read clears it.
        lda $dc0d               ; clear what timers A and B left
        lda #30
        sta $dc04
        lda #0
        sta $dc05
        lda #$19                ; one-shot, force load, start
        sta $dc0e
        jsr wait_200
        lda $dc0d
        cmp #$01
        beq :+
        verdict 6
:       lda $dc0d
        beq :+
        verdict 7

        ; 8-9: the same flag again, then its mask enabled with IRQs on.
:       lda #$19
        sta $dc0e
        jsr wait_200
        cli
        lda #$81
        sta $dc0d
        nop                     ; the IRQ is taken before this
        ldx irqs
        jsr wait_200
        sei
        cpx #1
        bne fail8
        lda irq_icr
        cmp #$81
        beq :+
fail8:  verdict 8
:       lda irqs
        cmp #1
        beq :+
        verdict 9

        ; 10: CIA2 timer A, masked, then enabled.
:       lda $dd0d
        lda #30
        sta $dd04
        lda #0
        sta $dd05
        lda #$19
        sta $dd0e
        jsr wait_200
        lda #$81
        sta $dd0d
        nop
        ldx nmis
        cpx #1
        bne fail10
        lda nmi_icr
        cmp #$81
        beq :+
fail10: verdict 10
:       verdict 0

; At least 200 cycles.
wait_200:
        ldy #40
:       dey
        bne :-
        rts

irq_handler:
        pha
        lda $dc0d
        sta irq_icr
        inc irqs
        pla
        rti

nmi_handler:
        pha
        lda $dd0d
        sta nmi_icr
        inc nmis
        pla
        rti
