; Runs in the 1541's RAM, not the C64's: loaded at $0500 by the drive test
; (tests/drive/two_bit_transfer_test.cpp), which starts the drive's processor
; there with the head over track 18. It reads the first block header that
; passes under the head and the data block after it, raw GCR, through the
; SYNC line and byte ready (BVC * on the SO pin), then hands the 335 bytes
; (10 of the header, 325 of the data block) to the C64 two bits at a time,
; as fast loaders do. Per byte:
;   drive: pulls DATA (ready)          C64: waits for DATA low, pulls CLOCK
;   drive: sees CLOCK low, frees DATA   C64: sees DATA high, frees CLOCK
;   drive: sees CLOCK high, then puts four bit pairs on the lines, each held
;          for 30 of its cycles, lowest pair first: bit 0 on CLOCK, bit 1 on
;          DATA (a 1 pulls the line low), and frees them.
; The C64 reads the pairs at fixed cycles after it freed CLOCK; only the
; freeing edge is a handshake, the rest is timing on both sides.

        .include "two_bit.inc"

        .export __LOADADDR__ = $0500
        .segment "LOADADDR"
        .word   __LOADADDR__

buffer  = $0300         ; header at $0300-$0309, data block $030A-$044E
ptr     = $02           ; 2 bytes
left    = $04           ; 2 bytes
cur     = $06
pairs   = $08           ; 4 port B values

        .segment "CODE"
start:  sei
        lda     #$1A            ; VIA 1: DATA OUT, CLOCK OUT, ATNA outputs
        sta     $1802
        lda     #$00            ; all lines free, ATNA 0 (ATN stays high)
        sta     $1800
        lda     #$4E            ; VIA 2: phase 2 (track 18; the reset left
                                ; the head half a track in, under phase 3),
                                ; motor, LED, zone 2
        sta     $1C00
        lda     #$6F
        sta     $1C02
        lda     #$00            ; port A reads the head
        sta     $1C03
        lda     #$EE            ; CB2 high (read), CA2 high (byte ready to SO)
        sta     $1C0C

; The header: a sync, then a block whose first GCR byte is $52 ($08 coded).
header: bit     $1C00           ; N = PB7: 0 over a sync
        bmi     header
        clv
        ldx     #0
hbyte:  bvc     hbyte
        clv
        lda     $1C01
        sta     buffer,x
        inx
        cpx     #10
        bne     hbyte
        lda     buffer
        cmp     #$52
        bne     header          ; that was a data block: wait for a header
; The data block after it: 246 bytes to the end of the first page, 79 on.
dsync:  bit     $1C00
        bmi     dsync
        clv
dbyte:  bvc     dbyte
        clv
        lda     $1C01
        sta     buffer,x
        inx
        bne     dbyte
dbyte2: bvc     dbyte2
        clv
        lda     $1C01
        sta     buffer+256,x
        inx
        cpx     #79
        bne     dbyte2
        lda     #$0E            ; motor off, LED off
        sta     $1C00

        start_transfer ptr, buffer, left
next:   ldy     #0
        lda     (ptr),y
        jsr     send
        next_byte ptr, left
        bne     next
done:   jmp     done

; Sends A.
send:   sta     cur
        ldy     #0
split:  lda     cur
        and     #3
        tax
        lda     linepairs,x
        sta     pairs,y
        lsr     cur
        lsr     cur
        iny
        cpy     #4
        bne     split
        lda     #$02            ; ready: DATA low
        sta     $1800
wlow:   lda     $1800           ; wait for CLOCK IN (PB2) to read 1: low
        and     #$04
        beq     wlow
        lda     #$00
        sta     $1800
whigh:  lda     $1800           ; the edge: CLOCK freed
        and     #$04
        bne     whigh
        lda     pairs           ; 3
        sta     $1800           ; 4: pair 0
        jsr     wait23
        lda     pairs+1
        sta     $1800           ; pair 1, 30 cycles on
        jsr     wait23
        lda     pairs+2
        sta     $1800
        jsr     wait23
        lda     pairs+3
        sta     $1800
        jsr     wait23
        lda     #$00            ; 2
        sta     $1800
        rts

; JSR and RTS take 12 cycles; with 11 more, 23.
wait23: nop
        nop
        nop
        nop
        bit     $00
        rts

; Port B for bit pair 0-3: bit 0 pulls CLOCK (PB3), bit 1 DATA (PB1).
linepairs:
        .byte   $00, $08, $02, $0A
