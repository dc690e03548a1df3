; Guards against a serial port that sends the wrong number of half bits per
; byte, raises its interrupt at the wrong cycle, or does not go on with a
; byte written while one is on its way. In output mode (CRA bit 6) each
; underflow of timer A is half a bit on CNT; the ICR's bit 3 rises with the
; sixteenth, after the eighth bit.
;
; For CIA1 (IRQ), then CIA2 (NMI; verdicts 16 higher), timer A with latch
; 99 (an underflow every 100 cycles):
;   1 with timer B counting timer A's underflows and the serial interrupt
;     enabled, a byte written just after the start: the interrupt comes
;     after 16 underflows (its handler writes the next byte);
;   2 the second byte's after 32: 16 more, 1,600 cycles;
;   3 no third interrupt;
;   4 a byte written in output mode with the timer stopped, the timer then
;     started by the write of cycle N: the first underflow is in N + 101
;     (the force load in N + 1 drops the count behind it, so 99 counts
;     from N + 3 on reach 0 in N + 101, with the next count on its way),
;     the sixteenth in N + 1601, where its flag rises after the
;     processor's access: a read of the ICR in N + 1601 finds bit 3 clear,
;   5 ... a read in N + 1602 finds it set (the same on the 6526 and the
;     6526A: they differ in when the IRQ line follows a flag);
;   6 the same start with the interrupt enabled, from a row of NOPs: the
;     interrupt starts in N + 1604 on the 6526A, N + 1606 on the 6526 (its
;     line falls a cycle after the flag, too late for one NOP's poll); any
;     other cycle fails, and the table test checks the model's at $16 and $17
;     (CIA1, CIA2: 4 or 6).
; Kept: the underflow counts at $10 and $11, the ICR values the handler
; read at $12 and $13, the two reads of phase 4 and 5 at $14 and $15.
        .include "harness.inc"

cia      = $20          ; 2 bytes: $DC00 or $DD00
base     = $22
hits     = $23
counts   = $10          ; 2 bytes: underflows at each interrupt
icrs     = $12          ; 2 bytes
late     = $14          ; 2 bytes: ICR read in N + 1601, N + 1602
entry    = $16          ; 2 bytes: the interrupt's start - N - 1600, per CIA
probe    = $24
scratch  = $25

TA_LO = $04
TA_HI = $05
TB_LO = $06
TB_HI = $07
SDR = $0c
ICR = $0d
CRA = $0e
CRB = $0f

.macro reg_write r, value
        ldy #r
        lda #value
        sta (cia),y
.endmacro

.macro fail code
        lda #code
        jmp failed
.endmacro

main:   init_machine
        set_irq serial_interrupt
        set_nmi serial_interrupt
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
        jsr stop_timers
        reg_write TB_LO, $ff
        reg_write TB_HI, $ff
        reg_write CRB, $51      ; force load, start, count timer A's underflows
        lda #0
        sta hits
        ldy #ICR
        lda (cia),y
        reg_write ICR, $88      ; the serial interrupt on
        cli
        reg_write CRA, $51      ; serial out, force load, start
        reg_write SDR, $55
        ldx #0                  ; wait 2 x 256 x 9 cycles: 46 underflows
:       nop
        nop
        dex
        bne :-
:       nop
        nop
        dex
        bne :-
        sei
        reg_write ICR, $08
        lda counts
        cmp #16
        beq :+
        fail 1
:       lda counts+1
        cmp #32
        beq :+
        fail 2
:       lda hits
        cmp #2
        beq :+
        fail 3

        ; 4 and 5: the flag's cycle.
:       lda #$a9                ; (LDA #) read in N + 1601
        jsr flag_at
        sta late
        lda #$a5                ; (LDA zp: one cycle more) in N + 1602
        jsr flag_at
        sta late+1
        lda late
        and #$08
        beq :+
        fail 4
:       lda late+1
        and #$08
        bne :+
        fail 5

        ; 6: the interrupt's cycle.
:       jsr entry_cycle
        ldx #0
        ldy base
        beq :+
        inx
:       sta entry,x
        cmp #4
        beq :+
        cmp #6
        beq :+
        fail 6
:       set_irq serial_interrupt
        set_nmi serial_interrupt
        jsr stop_timers
        rts

; The serial interrupt taken from a row of NOPs, one of which starts in
; N + 1602 with the flag of N + 1601 (as in flag_at): the 6526A's IRQ
; (CIA2: NMI) line falls with the flag and is seen by that NOP's poll, so
; the interrupt sequence starts in N + 1604; the 6526's falls a cycle later,
; the next NOP sees it: N + 1606. Returns the start's cycle - N - 1600.
entry_cycle:
        jsr stop_timers
        reg_write CRA, $40
        reg_write SDR, $55
        reg_write TB_LO, $ff
        reg_write TB_HI, $ff
        reg_write ICR, $88
        set_irq entry_probe
        set_nmi entry_probe
        jsr wait_frame
        cli
        ldy #CRB
        lda #$11
        sta (cia),y             ; timer B counts phi2 from M = N - 10
        ldy #CRA
        lda #$51
        sta (cia),y             ; written in N
        ldy #TB_LO              ; N+1 - N+2
        ldx #255                ; N+3 - N+4
:       dex                     ; N+5 - N+1278
        bne :-
        ldx #63                 ; N+1279 - N+1280
:       dex                     ; N+1281 - N+1594
        bne :-
        bit scratch             ; N+1595 - N+1597
        .repeat 12              ; from N+1598: one starts in N+1602
        nop
        .endrepeat
        sei
        ; Timer B, loaded with $FFFF in M + 1 (which drops the count
        ; behind the load: the first is in M + 3), read in cycle R holds
        ; $FFFF - (R - M - 3); the probe reads it in the start + 11 (7
        ; cycles of the interrupt, then its LDA's fifth), and N = M + 10.
        ; So start - N = $FFFF - value + 3 - 11 - 10.
        sec
        lda #<($ffff - 18 - 1600)
        sbc probe
        rts

entry_probe:
        lda (cia),y             ; timer B's low byte
        sta probe
        ldy #ICR
        lda (cia),y             ; releases the line
        ldy #CRB
        lda #0
        sta (cia),y
        ldy #TB_LO
        rti

; Both timers stopped, timer A's latch 99, the ICR cleared.
stop_timers:
        reg_write CRA, $00
        reg_write CRB, $00
        reg_write TA_LO, 99
        reg_write TA_HI, 0
        ldy #ICR
        lda (cia),y
        rts

; A byte written with timer A stopped, then the start written in cycle N;
; returns the ICR as read in N + 1599 + the cycles of the padding opcode in
; A (LDA # 2, LDA zp 3). Runs at the top of a frame, where no bad line or
; sprite takes a cycle.
flag_at:
        sta padding
        jsr stop_timers
        reg_write CRA, $40      ; output mode, the timer still stopped
        reg_write SDR, $55      ; (a byte only starts in output mode)
        jsr wait_frame
        ldy #CRA
        lda #$51
        sta (cia),y             ; written in N
        ldy #ICR                ; N+1 - N+2
        ldx #255                ; N+3 - N+4
:       dex                     ; 255 x 5 - 1 = 1,274: N+5 - N+1278
        bne :-
        ldx #63                 ; N+1279 - N+1280
:       dex                     ; 63 x 5 - 1 = 314: N+1281 - N+1594
        bne :-
padding:
        lda #$ea                ; or LDA $EA: N+1595 - N+1596 or N+1597
        lda (cia),y             ; read in its fifth cycle: N+1601 or N+1602
        rts

serial_interrupt:
        pha
        txa
        pha
        tya
        pha
        ldy #ICR
        lda (cia),y
        ldx hits
        cpx #2
        bcs :+                  ; a third is only counted
        sta icrs,x
        sec
        lda #$ff
        ldy #TB_LO
        sbc (cia),y
        sta counts,x
        cpx #0
        bne :+
        ldy #SDR
        lda #$aa                ; the next byte, at once
        sta (cia),y
:       inc hits
        pla
        tay
        pla
        tax
        pla
        rti
