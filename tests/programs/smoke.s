; Smallest machine program: writes 0 to the exit-code port at $D7FF, so the
; headless runner ends with status 0 as soon as it runs.
        .export __LOADADDR__ = $C000
        .segment "LOADADDR"
        .word __LOADADDR__
        .segment "CODE"
start:  lda #0
        sta $d7ff
loop:   jmp loop
