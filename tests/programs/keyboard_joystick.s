; Guards against CIA1 presenting the keyboard and joysticks wrongly. The
; test feeds the input between frames, in stages announced at $02; each
; stage is checked three frames after it was announced.
;
;   stage 0 (nothing touched, port 1's joystick selected): $DC00 and $DC01
;           read $FF
;   stage 1 (A, code $12, and 1, code $70, pressed): column 1 gives $FB,
;           column 7 gives $FE, no column $FF, all columns the value last
;           written to $DC01; with columns 1 and 7 both selected only the
;           higher, 7, is read; $DC00 reads $FF
;   stage 2 (keys released; fire and up on port 2): $DC00 reads $EE,
;           $DC01 reads $FF whatever the columns
;   stage 3 (left on port 1): $DC01 reads $FB, $DC00 reads $FF
;
; The verdict is 10 × stage + the number of the failing read (1-6), or 0.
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
        lda #$5a
        sta $dc01
        select_columns $00
        expect_read $dc01, $5a
        select_columns $7d
        expect_read $dc01, $fe
        select_columns $fd
        expect_read $dc00, $ff

        lda #2
        jsr next_stage
        select_columns $fe
        expect_read $dc00, $ee
        expect_read $dc01, $ff
        select_columns $00
        expect_read $dc01, $ff

        lda #3
        jsr next_stage
        select_columns $ff
        expect_read $dc01, $fb
        expect_read $dc00, $ff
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
