; Guards against a raster interrupt that cannot be made stable to the
; cycle: the double interrupt. The first interrupt (line 100) comes with
; the jitter of the instruction it waited for; its handler points the
; vector at a second handler, sets the compare to line 102 and runs into a
; row of NOPs, so the second interrupt comes with a jitter of 0 or 1 cycle;
; that handler reads $D012 twice across the end of line 102 and branches
; one cycle longer when it has not yet changed, which leaves it on the same
; cycle of the frame every time. The delay follows from the documented
; timing: the compare fires in cycle 1 of line 102, the NOP in progress
; ends (0 or 1 cycle more) and the interrupt's 7 cycles follow, so the
; second handler starts in cycle 10 or 11; TXS, 44 cycles and the LDA put
; CMP's read in cycle 63 or in cycle 1 of line 103. One cycle more or less
; of delay and the reads split in two values.
;
; The evidence: CIA1's timer A runs with a period of one frame (latch
; 19,655: 19,656 cycles), so a read at the same cycle of every frame reads
; the same value. The main loop (11 cycles, not a divisor of the frame)
; makes the first handler's entry wander. Over 64 frames: the stable reads
; all equal (else verdict 1), the first handler's reads not (verdict 2).
; The first stable value is kept at $10, the first that differs at $11,
; the number of distinct first-handler values at $12.
        .include "harness.inc"

frames   = $02
spin     = $03
saved_sp = $04
stable   = $10
differs  = $11
wander   = $12
first_reads  = $0340    ; 64 bytes each
stable_reads = $0380

main:   init_machine
        lda #<19655
        sta $dc04
        lda #>19655
        sta $dc05
        lda #$11
        sta $dc0e
        set_irq irq_first
        lda #0
        sta frames
        lda #100
        sta $d012
        lda #$1b        ; bad lines 99 and 107: none in lines 100-103
        sta $d011
        lda #$ff
        sta $d019
        lda #1
        sta $d01a
        cli
loop:   inc spin        ; 5
        lda frames      ; 3
        bpl loop        ; 3 (taken)
        sei
        lda #0
        sta $d01a

        lda stable_reads
        sta stable
        ldx #63
check:  lda stable_reads,x
        cmp stable
        beq :+
        sta differs
        verdict 1
:       dex
        bpl check

        ; Count the distinct values the first handler read.
        lda #0
        sta wander
        ldx #63
outer:  lda first_reads,x
        stx saved_sp
        ldy saved_sp
        dey
        bmi count
inner:  cmp first_reads,y
        beq next        ; seen at a lower index
        dey
        bpl inner
count:  inc wander
next:   dex
        bpl outer
        lda wander
        cmp #2
        bcs :+
        verdict 2
:       verdict 0

irq_first:
        pha
        txa
        pha
        tya
        pha
        lda $dc04
        ldx frames
        sta first_reads,x
        lda #<irq_second
        sta $fffe
        lda #>irq_second
        sta $ffff
        lda #102
        sta $d012
        lda #1
        sta $d019
        tsx
        cli
        .repeat 50
        nop
        .endrepeat
irq_second:
        txs             ; drop the second interrupt's frame
        ldx #8          ; 41 cycles
:       dex
        bne :-
        bit $ea         ; 3
        lda $d012
        cmp $d012       ; read at cycle 63 of line 102, or cycle 1 of line 103
        beq :+          ; 3 cycles when still line 102, 2 when line 103
:       lda $dc04
        ldx frames
        sta stable_reads,x
        inc frames
        lda #<irq_first
        sta $fffe
        lda #>irq_first
        sta $ffff
        lda #100
        sta $d012
        lda #1
        sta $d019
        lda frames
        cmp #64
        bne :+
        lda #$80        ; the main loop's signal: done
        sta frames
:       pla
        tay
        pla
        tax
        pla
        rti
