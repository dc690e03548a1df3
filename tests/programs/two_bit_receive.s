; The C64's side of the two-bit transfer of tests/programs/drive_send_sector.s
; (run by tests/drive/two_bit_transfer_test.cpp with that program in the
; drive): 335 bytes into $4000-$414E, then verdict 0. The screen is blanked
; and interrupts are off, so no bad line or interrupt stretches the counted
; cycles between freeing CLOCK and reading the four bit pairs.

        .include "harness.inc"
        .include "two_bit.inc"

ptr     = $fb           ; 2 bytes (the harness's fill pointer, unused here)
left    = $02           ; 2 bytes
r0      = $04           ; the four reads of $DD00
r1      = $05
r2      = $06
r3      = $07

main:   init_machine
        lda     #$3f            ; port A bits 0-5 outputs, as the KERNAL sets them
        sta     $dd02
        lda     #$0b            ; screen off: no bad lines from the next frame on
        sta     $d011
        jsr     wait_frame
        start_transfer ptr, $4000, left

; The drive freed the lines after the last pair well before the decoding
; below ends, so DATA low here is the next byte's "ready".
byte:   bit     $dd00           ; DATA IN (bit 7) reads 0 while the line is low
        bmi     byte
        lda     #$13            ; pull CLOCK
        sta     $dd00
ack:    bit     $dd00
        bpl     ack             ; the drive has freed DATA
        lda     #$03
        sta     $dd00           ; free CLOCK: the edge the drive times from
        .repeat 13
        nop
        .endrepeat
        bit     $00             ; 33 cycles from the edge's write to the first read
        lda     $dd00
        sta     r0
        .repeat 10
        nop
        .endrepeat
        bit     $00
        lda     $dd00           ; 30 cycles on
        sta     r1
        .repeat 10
        nop
        .endrepeat
        bit     $00
        lda     $dd00
        sta     r2
        .repeat 10
        nop
        .endrepeat
        bit     $00
        lda     $dd00
        sta     r3

; A pair reads with bit 7 = NOT bit 1, bit 6 = NOT bit 0.
        lda     r3
        eor     #$c0
        and     #$c0
        sta     r3
        lda     r2
        eor     #$c0
        and     #$c0
        lsr
        lsr
        ora     r3
        sta     r3
        lda     r1
        eor     #$c0
        and     #$c0
        lsr
        lsr
        lsr
        lsr
        ora     r3
        sta     r3
        lda     r0
        eor     #$c0
        and     #$c0
        asl
        rol
        rol
        ora     r3
        ldy     #0
        sta     (ptr),y
        next_byte ptr, left
        beq     :+
        jmp     byte
:       verdict 0
