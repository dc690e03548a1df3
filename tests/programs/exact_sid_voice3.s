; Voice 3 of the exact board's SID read back by a program at known cycles.
; Run on the exact board only (the line machine's SID is clocked per
; instruction): the screen is blanked before line $30 and no interrupt is
; on, so no cycle is taken from the processor and every access below falls
; at the cycle its instruction gives it.
;
; A store's write is its instruction's last cycle, an absolute load's read
; its fourth. A register access is the first thing of its cycle and OSC3 and
; ENV3 show what voice 3 gave in the cycle before, so a read n cycles after
; the write that released the test bit sees the accumulator n x F. Every
; sequence below is a write followed by `lda $d41b / sta buf+i` 32 times: the
; reads come n = 4 + 8i cycles after it. The expected bytes are worked out
; by the assembler from the chip's formulas:
;   1-3  sawtooth (bits 23-16), triangle (bits 22-15 folded at bit 23) and
;        pulse (255 from the width up) of voice 3 alone;
;   4    the test bit holds the accumulator at 0;
;   5    held long enough (longer than the 8580's leak time), it fills the
;        noise register with ones: OSC3 reads 255;
;   6    released, the register shifts once, and again at every rise of
;        accumulator bit 19;
;   7    hard sync: voice 3 restarts in the cycle voice 2's bit 23 rises;
;   8    ring modulation: voice 3's triangle inverted while voice 2's bit
;        23 is set.
; ENV3 is timed with polling loops of 11 cycles a turn against the rate
; table (9, 32, 63, ... cycles a step): each measurement is within two
; turns and 1% of the chip's figure:
;   9-11 attack at rates 1, 4 and 8, eight steps each;
;   12   decay at rate 2 above 93 (one rate period a step), 13 between 93
;        and 55 (two); 14 it stops at sustain 4 x 17 = 68 and stays;
;   15   release at rate 1 from 68 (two periods a step); 16 it ends at 0 and
;        stays;
;   17   the ADSR delay: attack rate 15 (31,251 cycles a step) lowered to
;        rate 0 (9) some 15,000 cycles after a step: the rate counter is past
;        9 and runs round through 32,767 first, so the next step comes some
;        17,800 cycles later, not within 9.
        .include "harness.inc"

buf     = $0340           ; the cassette buffer, free
count   = $fb           ; 2 bytes: polling turns
bound   = $02           ; 4 bytes: the bounds a count is checked against

OSC3    = $d41b
ENV3    = $d41c

; 32 reads of OSC3, 8 cycles apart, into buf.
.macro read_osc3
        .repeat 32, i
        lda OSC3
        sta buf+i
        .endrep
.endmacro

.macro check_buf table, code
        ldx #31
:       lda buf,x
        cmp table,x
        beq :+
        verdict code
:       dex
        bpl :--
.endmacro

F1 = $c5a3              ; the single-voice waveforms' frequency
PW = $0733              ; the pulse width
FN = $f000              ; the noise's frequency
F2 = $c000              ; voice 2, the sync and ring source: bit 23 rises at its 171st cycle
FS = $5000              ; voice 3 synced
FR = $3000              ; voice 3 ring-modulated

.macro saw_bytes
        .repeat 32, i
        .byte <(((4 + 8 * i) * F1) >> 16)
        .endrep
.endmacro

.macro tri_bytes
        .repeat 32, i
        acc .set ((4 + 8 * i) * F1) & $ffffff
        .if acc & $800000
        .byte <((acc ^ $ffffff) >> 15)
        .else
        .byte <(acc >> 15)
        .endif
        .endrep
.endmacro

.macro pulse_bytes
        .repeat 32, i
        .if ((((4 + 8 * i) * F1) & $ffffff) >> 12) >= PW
        .byte $ff
        .else
        .byte $00
        .endif
        .endrep
.endmacro

; The noise register from all ones: one shift at the release, then one per
; rise of bit 19 in the n cycles since; OSC3 shows bits 20, 18, 14, 11, 9,
; 5, 2 and 0.
.macro noise_bytes
        .repeat 32, i
        lfsr .set $7ffffe
        .repeat 4 + 8 * i, k
        .if ((((k + 1) * FN) >> 19) & 1) && (((k * FN) >> 19) & 1) = 0
        lfsr .set ((lfsr << 1) | (((lfsr >> 22) ^ (lfsr >> 17)) & 1)) & $7fffff
        .endif
        .endrep
        .byte ((lfsr >> 20) & 1) << 7 | ((lfsr >> 18) & 1) << 6 | ((lfsr >> 14) & 1) << 5 | ((lfsr >> 11) & 1) << 4 | ((lfsr >> 9) & 1) << 3 | ((lfsr >> 5) & 1) << 2 | ((lfsr >> 2) & 1) << 1 | (lfsr & 1)
        .endrep
.endmacro

; Voice 2 released 4 cycles before voice 3: at read i voice 2 has run
; 8 + 8i cycles, voice 3 4 + 8i, and voice 3's accumulator counts from the
; last cycle voice 2's bit 23 rose in.
.macro sync_bytes
        .repeat 32, i
        m .set 8 + 8 * i
        last .set 4
        .repeat m, k
        .if ((((k + 1) * F2) >> 23) & 1) && (((k * F2) >> 23) & 1) = 0
        last .set k + 1
        .endif
        .endrep
        .byte <((((m - last) * FS) & $ffffff) >> 16)
        .endrep
.endmacro

.macro ring_bytes
        .repeat 32, i
        acc .set ((4 + 8 * i) * FR) & $ffffff
        src .set ((8 + 8 * i) * F2) & $ffffff
        .if (acc ^ src) & $800000
        .byte <((acc ^ $ffffff) >> 15)
        .else
        .byte <(acc >> 15)
        .endif
        .endrep
.endmacro

; Turns of the polling loop until ENV3 equals `target`.
.macro poll_until target
        lda #target
        jsr until_env
.endmacro

; The count since the last poll_until must lie within 1% and two turns of
; `cycles` / 11, less the 24 cycles from one poll's end to the next's start.
.macro expect_turns cycles, code
        .local lo, hi
        lo = ((cycles - 24) * 99 / 100) / 11 - 2
        hi = ((cycles - 24) * 101 / 100) / 11 + 2
        lda #<lo
        sta bound
        lda #>lo
        sta bound+1
        lda #<hi
        ldy #>hi
        ldx #code
        jsr check_count
.endmacro

; AD, SR and control of voice 3.
.macro voice3 ad, sr, control
        lda #ad
        sta $d413
        lda #sr
        sta $d414
        lda #control
        sta $d412
.endmacro

main:   init_machine
        clear_sid
        lda #$0b                ; the screen blanked: no bad lines from the next frame
        sta $d011
        ldx #2
        jsr wait_frames

; 1-3: the pure waveforms.
        lda #<F1
        sta $d40e
        lda #>F1
        sta $d40f
        lda #<PW
        sta $d410
        lda #>PW
        sta $d411
        lda #$28                ; sawtooth, test bit held
        sta $d412
        lda #$20
        sta $d412
        read_osc3
        check_buf saw_table, 1
        lda #$18
        sta $d412
        lda #$10
        sta $d412
        read_osc3
        check_buf tri_table, 2
        lda #$48
        sta $d412
        lda #$40
        sta $d412
        read_osc3
        check_buf pulse_table, 3

; 4: the test bit holds the accumulator at 0.
        lda #$28
        sta $d412
        ldx #50
:       dex
        bne :-
        lda OSC3
        bne fail4
        lda OSC3
        beq noise
fail4:  verdict 4

; 5-6: the noise register under the test bit and after it.
noise:  lda #<FN
        sta $d40e
        lda #>FN
        sta $d40f
        lda #$80                ; noise runs for a while, off all ones
        sta $d412
        ldx #2
        jsr wait_frames
        lda #$88
        sta $d412
        ldx #130                ; 2.55 million cycles: past either chip's leak time
        jsr wait_frames
        lda OSC3
        cmp #$ff
        beq :+
        verdict 5
:       lda #$80
        sta $d412
        read_osc3
        check_buf noise_table, 6

; 7: hard sync of voice 3 to voice 2.
        lda #<F2
        sta $d407
        lda #>F2
        sta $d408
        lda #<FS
        sta $d40e
        lda #>FS
        sta $d40f
        lda #$08
        sta $d40b
        sta $d412
        ldx #$20                ; voice 2 sawtooth
        ldy #$22                ; voice 3 sawtooth, synced
        stx $d40b
        sty $d412
        read_osc3
        check_buf sync_table, 7

; 8: ring modulation of voice 3's triangle by voice 2.
        lda #<FR
        sta $d40e
        lda #>FR
        sta $d40f
        lda #$08
        sta $d40b
        sta $d412
        ldx #$20
        ldy #$14                ; voice 3 triangle, ring-modulated
        stx $d40b
        sty $d412
        read_osc3
        check_buf ring_table, 8

; 9-11: the attack's rate periods.
        voice3 $10, $f0, $01    ; attack rate 1, gate on from 0
        poll_until 4
        poll_until 12
        expect_turns 8*32, 9
        voice3 $40, $f0, $01
        poll_until 20
        poll_until 28
        expect_turns 8*149, 10
        voice3 $80, $f0, $01
        poll_until 36
        poll_until 44
        expect_turns 8*392, 11

; 12-14: decay at rate 2 to sustain 4.
        voice3 $02, $40, $01    ; attack 0 to 255, decay rate 2
        poll_until 255
        poll_until 250
        poll_until 242
        expect_turns 8*63, 12
        poll_until 90
        poll_until 82
        expect_turns 8*2*63, 13
        poll_until 68
        ldx #3
        jsr wait_frames
        lda ENV3
        cmp #68
        beq :+
        verdict 14

; 15-16: release at rate 1.
:       voice3 $02, $41, $00    ; gate off
        poll_until 66
        poll_until 58
        expect_turns 8*2*32, 15
        ldx #10                 ; down to 0 long since
        jsr wait_frames
        lda ENV3
        beq :+
        verdict 16

; 17: the ADSR delay.
:       voice3 $f0, $f0, $01    ; attack rate 15
        poll_until 1            ; a step: the rate counter starts from 0
        ldy #12                 ; about 15,000 cycles
        ldx #0
:       dex
        bne :-
        dey
        bne :-
        lda #$00                ; attack rate 0: period 9, below the count
        sta $d413
        poll_until 2            ; some 17,300 cycles
        lda #<(13000 / 11)
        sta bound
        lda #>(13000 / 11)
        sta bound+1
        lda #<(22000 / 11)
        ldy #>(22000 / 11)
        ldx #17
        jsr check_count
        verdict 0

; Waits until ENV3 equals A, counting turns of 11 cycles (15 every 256th)
; in count.
until_env:
        ldx #0
        ldy #0
@loop:  cmp ENV3
        beq @done
        inx
        bne @loop
        iny
        bne @loop
@done:  stx count
        sty count+1
        rts

; The count must lie from bound up to Y:A; otherwise verdict X.
check_count:
        sta bound+2
        sty bound+3
        lda count
        cmp bound
        lda count+1
        sbc bound+1
        bcc @fail
        lda bound+2
        cmp count
        lda bound+3
        sbc count+1
        bcc @fail
        rts
@fail:  txa
        jmp report

; Waits X frames.
wait_frames:
:       jsr wait_frame
        dex
        bne :-
        rts

saw_table:   saw_bytes
tri_table:   tri_bytes
pulse_table: pulse_bytes
noise_table: noise_bytes
sync_table:  sync_bytes
ring_table:  ring_bytes
