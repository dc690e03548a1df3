; Guards against an autostart that leaves the KERNAL's end-of-load pointer
; $AE/$AF as it was: LOAD sets it to the address after the last byte, and
; programs that read it find 0 0 or whatever the machine held before.
;
; Started by the autostart of its own load at $C000; program_end below is
; the address after its last byte.
;
; Verdicts: 1 $AE not the low byte of the end address; 2 $AF not its high
; byte.
        .include "harness.inc"

main:   lda $ae
        sta $02
        lda $af
        sta $03
        init_machine
        lda $02
        cmp #<program_end
        beq :+
        verdict 1
:       lda $03
        cmp #>program_end
        beq :+
        verdict 2
:       verdict 0

program_end:                    ; nothing may follow: the file ends here
