; Guards against BA's lead on a bad line being ignored or miscounted: BA
; falls in cycle 12 and the VIC-II takes the bus from cycle 15, and the
; 6510 only stops at a read, so writes in cycles 12-14 still go through
; and the bad line takes 43 cycles minus the writes made in its lead:
;   case 0 LDA zp, reading in cycle 12:              43 cycles
;   case 1 STA zp, writing in cycle 12:              42
;   case 2 INC zp, writing in cycles 12 and 13:      41
;   case 3 BRK, pushing in cycles 12, 13 and 14:     40
; Each case runs from a stable raster interrupt (as in stable_raster.s:
; first handler at line 95, second at 97, stable from cycle 4 of line 98),
; with CIA1's timer A started at a fixed cycle and stopped after the bad
; line 99; the reference is the same run with YSCROLL 7, where lines 97-102
; hold no bad line. Verdict: the case's number + 1. The differences are
; kept at $10-$13.
        .include "harness.inc"

which    = $02          ; the case
done     = $03
elapsed  = $04          ; 2 bytes
reference = $06         ; 2 bytes
scratch  = $fa
steals   = $10          ; 4 bytes
vector   = $08          ; 2 bytes: the case's block

main:   init_machine
        lda #$ff
        sta $dc04
        sta $dc05
        lda #0
        sta $dc0e
        sta which
next_case:
        lda which
        asl
        tax
        lda blocks,x
        sta vector
        lda blocks+1,x
        sta vector+1
        lda #$1f
        jsr run
        lda elapsed
        sta reference
        lda elapsed+1
        sta reference+1
        lda #$1b
        jsr run
        sec
        lda elapsed
        sbc reference
        ldx which
        sta steals,x
        lda elapsed+1
        sbc reference+1
        bne failed
        lda steals,x
        cmp expected,x
        bne failed
        inc which
        lda which
        cmp #4
        bne next_case
        verdict 0
failed: lda which
        clc
        adc #1
        jmp report

blocks:   .word block_read, block_write, block_two, block_three
expected: .byte 43, 42, 41, 40

; One run with $D011 = A: the two interrupts, the case's block, the
; stopwatch's count in elapsed.
run:    pha
        jsr wait_frame
        pla
        sta $d011
        set_irq irq_first
        lda #95
        sta $d012
        lda #$ff
        sta $d019
        lda #1
        sta $d01a
        lda #0
        sta done
        cli
:       lda done
        beq :-
        sei
        lda #0
        sta $d01a
        sec
        lda #$ff
        sbc $dc04
        sta elapsed
        lda #$ff
        sbc $dc05
        sta elapsed+1
        rts

irq_first:
        lda #<irq_second
        sta $fffe
        lda #>irq_second
        sta $ffff
        lda #97
        sta $d012
        lda #1
        sta $d019
        tsx
        cli
        .repeat 60
        nop
        .endrepeat
irq_second:
        txs             ; drop the second interrupt's frame
        lda #<brk_handler ; 12 cycles of the 44 of delay
        sta $fffe
        lda #>brk_handler
        sta $ffff
        ldx #5          ; 26
:       dex
        bne :-
        nop             ; 6
        nop
        nop
        lda $d012
        cmp $d012       ; cycle 63 of line 97 or cycle 1 of line 98
        beq :+
:       jmp (vector)    ; from cycle 4 of line 98: each block starts in cycle 9

.macro start_stopwatch
        lda #$11        ; cycles 9-10
        sta $dc0e       ; written in cycle 14
.endmacro

block_read:
        start_stopwatch
        .repeat 29      ; cycles 15-72: to cycle 10 of line 99
        nop
        .endrepeat
        lda scratch     ; reads in cycles 10, 11, 12
        jmp finish

block_write:
        start_stopwatch
        .repeat 29
        nop
        .endrepeat
        sta scratch     ; writes in cycle 12
        jmp finish

block_two:
        start_stopwatch
        .repeat 27      ; cycles 15-68
        nop
        .endrepeat
        bit scratch     ; 69-71
        inc scratch     ; from cycle 9: writes in cycles 12 and 13
        jmp finish

block_three:
        start_stopwatch
        .repeat 29
        nop
        .endrepeat
        brk             ; from cycle 10: pushes in cycles 12, 13, 14
        .byte $ea
        jmp finish

brk_handler:
        rti

finish: .repeat 20
        nop
        .endrepeat
        lda #0
        sta $dc0e
        lda #<irq_first
        sta $fffe
        lda #>irq_first
        sta $ffff
        lda #95
        sta $d012
        lda #1
        sta $d019
        inc done
        rti
