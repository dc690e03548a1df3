; Guards against a loader or runner that cannot start a machine-code program
; at all: it writes 0 to the exit-code port at $D7FF as soon as it runs.
        .export __LOADADDR__ = $C000
        .segment "LOADADDR"
        .word __LOADADDR__
        .segment "CODE"
start:  lda #0
        sta $d7ff
loop:   jmp loop
