; Guards against undocumented read-modify-write instructions that read
; their operand a second time for the accumulator step. On the chip the
; byte is read once; the second step works on the modified byte inside the
; processor. CIA1's interrupt control register shows why it matters:
; reading it clears its flags, so a second read would see $00.
;
; Each check lets CIA1's timer A (one-shot, interrupt enabled in the mask,
; the processor's I flag set) underflow, so that $DC0D holds $81, then:
;   1  DCP $DC0D with A = $80: the compare sees $81 - 1 = $80: Z set
;      (a second read would compare with $00)
;   2  $DC0D then reads $00: the read-modify-write cleared the flags
;   3  ISC $DC0D with A = $82, C set: A = $82 - ($81 + 1) = $00, Z set
;   4  SLO $DC0D with A = $00: A = $81 << 1 = $02 (a second read gives $00)
;   5  SRE $DC0D with A = $00: A = $81 >> 1 = $40
;   6  RLA $DC0D with A = $FF, C clear: A = $02
;   7  RRA $DC0D with A = $00, C clear: ROR gives $40 and C set, A = $41
; The writes the instructions make to $DC0D set mask bits only (bit 7 of
; each written byte is set) or clear them, and the mask is put back to
; timer A alone before each check.
        .include "harness.inc"

check = $02

; Branches to fail when Z is clear (fail is out of a branch's reach).
.macro fail_ne
        .local ok
        beq ok
        jmp fail
ok:
.endmacro

; Timer A of CIA1 runs down from 16 once; the wait outlasts it.
.macro underflow
        .local wait
        lda #$7f
        sta $dc0d
        lda #$81
        sta $dc0d
        lda #16
        sta $dc04
        lda #0
        sta $dc05
        lda #$19                ; start, one-shot, force load
        sta $dc0e
        ldx #40
wait:   dex
        bne wait
.endmacro

main:   init_machine
        lda #0
        sta check

        inc check               ; 1
        underflow
        lda #$80
        .byte $cf, $0d, $dc     ; DCP $DC0D
        fail_ne
        inc check               ; 2
        lda $dc0d
        fail_ne

        inc check               ; 3
        underflow
        lda #$82
        sec
        .byte $ef, $0d, $dc     ; ISC $DC0D
        fail_ne

        inc check               ; 4
        underflow
        lda #$00
        .byte $0f, $0d, $dc     ; SLO $DC0D
        cmp #$02
        fail_ne

        inc check               ; 5
        underflow
        lda #$00
        .byte $4f, $0d, $dc     ; SRE $DC0D
        cmp #$40
        fail_ne

        inc check               ; 6
        underflow
        lda #$ff
        clc
        .byte $2f, $0d, $dc     ; RLA $DC0D
        cmp #$02
        fail_ne

        inc check               ; 7
        underflow
        lda #$00
        clc
        .byte $6f, $0d, $dc     ; RRA $DC0D
        cmp #$41
        fail_ne

        lda #$7f
        sta $dc0d
        lda $dc0d
        verdict 0

fail:   lda #$7f
        sta $dc0d
        lda $dc0d
        lda check
        jmp report
