; Guards against CIA1 presenting the keyboard and joysticks other than as
; the wires do. The keyboard joins port A's lines (columns) to port B's
; (rows) wherever a key is pressed; joystick 2 pulls port A's lines low,
; joystick 1 port B's, alongside the keys. Each port reads its pins. The
; test feeds the input between frames, in stages announced at $02; each
; stage is checked three frames after it was announced.
;
;   stage 0 (nothing touched): $DC00 and $DC01 read $FF
;   stage 1 (A, column 1 row 2, and 1, column 7 row 0, pressed):
;     1 column 1 selected ($FD): $DC01 reads $FB
;     2 column 7 ($7F): $FE
;     3 no column ($FF): $FF
;     4 every column ($00): $FA, the rows of both keys
;     5 columns 1 and 7 ($7D): $FA
;     6 column 0 alone ($FE), no key in it: $FF
;     7 port A as input, port B out with row 2 low ($FB): $DC00 reads $FD,
;       column 1 pulled through A
;     8 row 0 low ($FE): $7F, column 7 pulled through 1
;   stage 2 (keys released; fire and up on port 2):
;     1 $DC00 reads $EE, 2 $DC01 reads $FF
;   stage 3 (left on port 1 as well):
;     1 $DC01 reads $FB, 2 $DC00 still reads $EE: both joysticks show
;   stage 4 (1 pressed too, the joysticks still held):
;     1 column 7 selected: $DC01 reads $FA, the key and joystick 1 both
;     2 no column selected: $FB, joystick 1 alone
;
; The verdict is 10 × stage + the number of the failing read, or 0.
        .include "harness.inc"

stage = $02
check = $03

.macro expect_read address, value
        inc check
        lda address
        cmp #value
        beq :+
        jmp failed
:
.endmacro

.macro select_columns columns
        lda #columns
        sta $dc00
.endmacro

main:   init_machine
        lda #0
        sta stage
        jsr settle
        select_columns $ff
        expect_read $dc00, $ff
        expect_read $dc01, $ff

        lda #1
        jsr next_stage
        select_columns $fd
        expect_read $dc01, $fb
        select_columns $7f
        expect_read $dc01, $fe
        select_columns $ff
        expect_read $dc01, $ff
        select_columns $00
        expect_read $dc01, $fa
        select_columns $7d
        expect_read $dc01, $fa
        select_columns $fe
        expect_read $dc01, $ff
        lda #$00                ; port A in, port B out
        sta $dc02
        lda #$ff
        sta $dc03
        lda #$fb
        sta $dc01
        expect_read $dc00, $fd
        lda #$fe
        sta $dc01
        expect_read $dc00, $7f
        lda #$ff
        sta $dc02
        lda #$00
        sta $dc03

        lda #2
        jsr next_stage
        select_columns $ff
        expect_read $dc00, $ee
        expect_read $dc01, $ff

        lda #3
        jsr next_stage
        expect_read $dc01, $fb
        expect_read $dc00, $ee

        lda #4
        jsr next_stage
        select_columns $7f
        expect_read $dc01, $fa
        select_columns $ff
        expect_read $dc01, $fb
        verdict 0

failed: lda stage
        asl
        asl
        adc stage
        asl             ; 10 × stage
        clc
        adc check
        jmp report

next_stage:
        sta stage
settle: lda #0
        sta check
        jsr wait_frame
        jsr wait_frame
        jmp wait_frame
