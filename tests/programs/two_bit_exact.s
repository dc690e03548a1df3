; A fast loader's two-bit transfer between the C64 and the real 1541 running
; its own DOS, timed in cycles on both sides (run by
; tests/integration/exact_drive_transfer_test.cpp on the exact board). The
; C64 sends the drive program below into the drive's RAM at $0500 with
; "M-W" commands and starts it with "M-E", as loaders do; the drive then
; hands over the last page of its ROM ($FF00-$FFFF), 256 bytes, two bits at
; a time. They land at $4000-$40FF; verdict 0 once all have come (the test
; compares them with the ROM).
;
; One handshake per byte, none per bit:
;   drive: pulls DATA (ready), then polls CLOCK with BIT $1800 / BEQ, a
;          7-cycle loop, so it sees the C64's edge 0-6 cycles late
;   C64:   sees DATA low, pulls CLOCK (the edge, cycle E), frees it 8 cycles
;          later
;   drive: 25 cycles after the read that saw CLOCK low puts bit pair 0 on
;          the lines, then pairs 1-3 12 cycles apart, lowest pair first, bit
;          0 on CLOCK and bit 1 on DATA (a 1 pulls the line low), and frees
;          them 12 cycles after pair 3. It writes them with STA (zp),Y, whose
;          write comes in its 6th cycle while BIT reads in its 4th: a drive
;          that made every access of an instruction at its start would put
;          the pairs 2 cycles early
;   C64:   reads $DD00 at E + DELAY, then every 12 cycles.
; So pair i stands on the lines from 25 + 12i to 37 + 12i drive cycles after
; the drive saw the edge: a read is safe whatever the 0-6 cycles of lag when
; it falls 31-36 drive cycles after E (pair 0; the C64's cycles are 1.5%
; longer than the drive's, which moves the later reads about half a cycle
; on). DELAY, in C64 cycles, is 33 by default; the byte at $033C, when not 0,
; sets it (18-50), so the test can show the window's edges.

        .include "kernal.inc"

LISTEN = $ffb1
SECOND = $ff93
CIOUT  = $ffa8
UNLSN  = $ffae

DELAY_KNOB    = $033c
DEFAULT_DELAY = 33
FIXED_CYCLES  = 18      ; E to the first read with no sled byte run
SLED_BYTES    = 32
DRIVE_CODE    = $0500

ptr     = $fb           ; 2 bytes: where the next byte goes
offset  = $fd           ; bytes of the drive program sent so far
count   = $fe
r0      = $02           ; the four reads of $DD00
r1      = $03
r2      = $04
r3      = $05

; ---- the drive program through the command channel ------------------------
main:   lda     #0
        sta     offset
chunk:  jsr     open_command
        lda     #'M'
        jsr     CIOUT
        lda     #'-'
        jsr     CIOUT
        lda     #'W'
        jsr     CIOUT
        lda     offset          ; the drive code starts at $0500: low byte = offset
        jsr     CIOUT
        lda     #>DRIVE_CODE
        jsr     CIOUT
        lda     #32
        jsr     CIOUT
        lda     #32
        sta     count
cbyte:  ldx     offset
        lda     drive_image,x
        jsr     CIOUT
        inc     offset
        dec     count
        bne     cbyte
        jsr     UNLSN
        lda     offset
        cmp     #((drive_end - drive_image + 31) & $e0)
        bne     chunk
        jsr     open_command
        lda     #'M'
        jsr     CIOUT
        lda     #'-'
        jsr     CIOUT
        lda     #'E'
        jsr     CIOUT
        lda     #<DRIVE_CODE
        jsr     CIOUT
        lda     #>DRIVE_CODE
        jsr     CIOUT
        jsr     UNLSN
        jmp     receive

open_command:
        lda     #8
        jsr     LISTEN
        lda     #$6f            ; the command channel, 15
        jmp     SECOND

; ---- the timed receive -------------------------------------------------------
receive:
        sei
        lda     #$0b            ; screen off: no bad lines from the next frame on
        sta     $d011
        jsr     wait_frame
        jsr     wait_frame
        ; the sled entry: DELAY - FIXED_CYCLES sled bytes to run
        lda     DELAY_KNOB
        bne     :+
        lda     #DEFAULT_DELAY
:       sec
        sbc     #FIXED_CYCLES
        bcs     :+
        lda     #0
:       cmp     #SLED_BYTES+1
        bcc     :+
        lda     #SLED_BYTES
:       sta     count
        lda     #<sled_end
        sec
        sbc     count
        sta     enter+1
        lda     #>sled_end
        sbc     #0
        sta     enter+2
        lda     #<$4000
        sta     ptr
        lda     #>$4000
        sta     ptr+1

byte:   bit     $dd00           ; DATA IN (bit 7) reads 0 while the line is low
        bmi     byte
        lda     #$13            ; pull CLOCK: the edge (E, this write's cycle)
        sta     $dd00
        lda     #$03
        nop
        sta     $dd00           ; E + 8: CLOCK free again
enter:  jmp     sled_end        ; 3, its target set above
sled:   .res    SLED_BYTES, $c9 ; CMP #$C9 ...: one cycle per byte entered before
sled_end:
        .byte   $c5, $ea        ; ... the end (3 cycles when entered here)
        lda     $dd00           ; read at E + 18 + sled bytes run
        sta     r0
        nop
        bit     $00
        lda     $dd00           ; 12 cycles on
        sta     r1
        nop
        bit     $00
        lda     $dd00
        sta     r2
        nop
        bit     $00
        lda     $dd00
        sta     r3

; A pair reads with bit 7 = NOT bit 1 (DATA), bit 6 = NOT bit 0 (CLOCK).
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
        inc     ptr
        beq     done
        jmp     byte

done:   lda     #$1b
        sta     $d011
        cli
        lda     #0
        sta     DEBUG_PORT
:       jmp     :-

; Waits for the raster to pass line 0.
wait_frame:
:       lda     $d011
        bpl     :-
:       lda     $d011
        bmi     :-
        rts

; ---- the drive program, run at $0500 in the 1541 ---------------------------
drive_image:
        .org    DRIVE_CODE
cur     = $10
p0      = $11           ; the four port B values of the byte
p1      = $12
p2      = $13
p3      = $14
port    = $15           ; 2 bytes: $1800
idx     = $17           ; the byte being sent

dstart: sei
        lda     #$1a            ; VIA 1: DATA OUT, CLOCK OUT, ATNA outputs
        sta     $1802
        lda     #$00            ; all lines free
        sta     $1800
        sta     port            ; the pairs go to port B through (port),Y
        sta     idx
        lda     #$18
        sta     port+1
dnext:  ldx     idx
        lda     $ff00,x
        sta     cur
        and     #3
        tax
        lda     linepairs,x
        sta     p0
        lda     cur
        lsr
        lsr
        sta     cur
        and     #3
        tax
        lda     linepairs,x
        sta     p1
        lda     cur
        lsr
        lsr
        sta     cur
        and     #3
        tax
        lda     linepairs,x
        sta     p2
        lda     cur
        lsr
        lsr
        tax
        lda     linepairs,x
        sta     p3
        ldy     #0
        lda     #$02            ; ready: DATA low
        sta     $1800
        lda     #$04
dwait:  bit     $1800           ; Z clear once CLOCK IN (PB2) reads 1: CLOCK low
        beq     dwait           ; read in BIT's 4th cycle
        ldx     #2              ; 2
dpause: dex
        bne     dpause          ; 5 + 4
        bit     $00             ; 3: 14 cycles from the LDX on
        lda     p0              ; 3
        sta     (port),y        ; 6, written in its 6th: pair 0 at 2 + 14 + 3 + 6 = 25
        bit     $00
        lda     p1
        sta     (port),y        ; + 12
        bit     $00
        lda     p2
        sta     (port),y
        bit     $00
        lda     p3
        sta     (port),y
        nop
        nop
        lda     #$00
        sta     (port),y        ; + 12: free
        inc     idx
        bne     dnext
        cli
        rts

; Port B for bit pair 0-3: bit 0 pulls CLOCK (PB3), bit 1 DATA (PB1).
linepairs:
        .byte   $00, $08, $02, $0a
        .reloc
drive_end:
