; Guards against sprites placed one pixel off the graphics, and against
; multicolour sprite pixels that do not collide.
;
; A sprite at X = 24 starts at the first pixel of the 40-column display
; window. Sprite 0's only set pixel is its leftmost one; a text character
; in the window's first column (row 10) is a one-pixel vertical line in
; that column. They collide at X = 24 and not at X = 23 or 25. Then sprite
; 0 in multicolour, its only pair being %01, %10 or %11 in turn, collides
; with the line at X = 24 and, away from the line, with sprite 1.
;
; Verdicts: 1 no collision at X = 24; 2 a collision at X = 23; 3 a
; collision at X = 25; 4, 5, 6 pair %01, %10, %11 misses the line; 7, 8, 9
; pair %01, %10, %11 misses sprite 1.
        .include "harness.inc"

case = $02

main:   init_machine
        lda #$18                ; screen $0400, characters at $2000
        sta $d018
        fill_memory $0400, 1000, 0
        fill_memory $d800, 1000, 1
        fill_memory $2000, 8, 0
        fill_memory $2008, 8, $80      ; character 1: the leftmost column
        lda #1
        sta $0400+10*40         ; row 10 (lines 131-138), column 0
        ; Sprite 0 at $0340 (block 13): each row's leftmost pixel only.
        fill_memory $0340, 63, 0
        ldx #0
:       lda #$80
        sta $0340,x
        inx
        inx
        inx
        cpx #63
        bne :-
        fill_memory $0380, 63, $ff     ; sprite 1 (block 14): solid
        lda #13
        sta $07f8
        lda #14
        sta $07f9
        lda #120                ; lines 121-141
        sta $d001
        sta $d003
        lda #0
        sta $d010
        sta $d01c
        lda #1
        sta $d015

        ; Hires, only the leftmost pixel: X = 24 collides, 23 and 25 do not.
        lda #24
        jsr background_hit
        bne :+
        verdict 1
:       lda #23
        jsr background_hit
        beq :+
        verdict 2
:       lda #25
        jsr background_hit
        beq :+
        verdict 3

        ; Multicolour, one pair of each non-transparent value in turn.
:       lda #1
        sta $d01c
        lda #0
        sta case
@pair:  ldx case
        lda pair_bytes,x
        ldx #0
:       sta $0340,x
        inx
        inx
        inx
        cpx #63
        bne :-
        lda #24
        jsr background_hit
        bne :+
        lda case
        clc
        adc #4
        jmp report
        ; Away from the line (X = 200) over the solid sprite 1.
:       lda #200
        sta $d000
        sta $d002
        lda #3
        sta $d015
        jsr wait_frame
        lda $d01e
        jsr wait_frame
        lda $d01e
        cmp #3
        beq :+
        lda case
        clc
        adc #7
        jmp report
:       lda #1
        sta $d015
        inc case
        lda case
        cmp #3
        bne @pair
        verdict 0

pair_bytes:
        .byte $40, $80, $c0     ; leftmost pair %01, %10, %11

; Puts sprite 0 at X = A and returns $D01F after one whole frame there: Z
; clear when sprite 0 met the graphics.
background_hit:
        sta $d000
        jsr wait_frame
        lda $d01f               ; what the frame of the move left
        jsr wait_frame
        lda $d01f
        and #1
        rts
