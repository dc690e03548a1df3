; Guards against a serial bus whose lines read as held with no device on
; it: the KERNAL's LOAD from device 8 then waits for ever (SEARCHING FOR
; without end) instead of answering DEVICE NOT PRESENT at once.
;
; Entered after the KERNAL has started (BASIC ready), with the KERNAL and its
; interrupts as it left them. Calls SETLFS 1,8,0, SETNAM "TEST" and LOAD to
; $2000; LOAD must come back with the carry set and A = 5 (device not
; present). The caller watches that the verdict comes within a second.
;
; Verdicts: 1 LOAD returned with the carry clear; 2 A not 5 (A in $02).
        .include "harness.inc"

SETLFS = $ffba
SETNAM = $ffbd
LOAD   = $ffd5

main:   sei
        cld
        ldx #$ff
        txs
        lda #$37                ; BASIC, I/O and KERNAL
        sta $01
        cli
        lda #1
        ldx #8
        ldy #0
        jsr SETLFS
        lda #name_end-name
        ldx #<name
        ldy #>name
        jsr SETNAM
        lda #0                  ; load, not verify
        ldx #<$2000
        ldy #>$2000
        jsr LOAD
        sta $02
        bcs :+
        verdict 1
:       lda $02
        cmp #5
        beq :+
        verdict 2
:       verdict 0

name:   .byte "TEST"
name_end:
