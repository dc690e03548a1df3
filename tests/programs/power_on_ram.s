; Guards against RAM that powers on all one value. Tape loaders check that
; the RAM under the KERNAL at $F379-$F478 is not one constant (The Last
; Ninja, Last Ninja 2, Bangkok Knights, Back to the Future 3), and $1000-
; $10FF likewise (Platoon), taking a constant page for a freezer cartridge
; and refusing to run.
;
; Verdicts: 1 $F379-$F478 holds one value; 2 $1000-$10FF holds one value.
        .include "harness.inc"

ptr = $02                       ; 2 bytes

main:   init_machine            ; RAM under the KERNAL visible
        lda #<$f379
        ldx #>$f379
        jsr page_varies
        bne :+
        verdict 1
:       lda #<$1000
        ldx #>$1000
        jsr page_varies
        bne :+
        verdict 2
:       verdict 0

; The 256 bytes from X:A: Z clear when they are not all the byte at X:A.
page_varies:
        sta ptr
        stx ptr+1
        ldy #0
        lda (ptr),y
@next:  iny
        beq @same
        cmp (ptr),y
        beq @next
        lda #1                  ; Z clear: a byte differs
        rts
@same:  lda #0                  ; Z set: all the same
        rts
