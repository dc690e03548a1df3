; A sample played through the volume register alone, as digitised sound was
; played on the C64: no voice is gated, and $D418 goes from 15 to 0 and back
; every 242 cycles (117 cycles up, 125 down), a 4,071 Hz square wave at the
; exact board's 985,248 Hz. On a 6581 the mixer's DC offset times the volume
; makes it loud; on an 8580, whose offset is a twentieth of it, barely
; audible. The screen is blanked, so no bad line stretches a period. 12,288
; periods (151 frames), then verdict 0.
        .include "harness.inc"

N       = 22            ; delay loop turns a half period
periods = $fb           ; 2 bytes

main:   init_machine
        clear_sid
        lda #$0b
        sta $d011
        jsr wait_frame
        jsr wait_frame
        lda #$00
        sta periods
        lda #$30
        sta periods+1
loop:   lda #$0f                ; 2
        sta $d418               ; 4: the volume up
        ldx #N                  ; 2
:       dex                     ; 5 N - 1
        bne :-
        lda #$00                ; 2
        sta $d418               ; 4: the volume down
        ldx #N                  ; 2
:       dex                     ; 5 N - 1
        bne :-
        dec periods             ; 5
        bne loop                ; 3
        dec periods+1
        bne loop
        verdict 0
