; A plain Ultimax cartridge (GAME low, EXROM high) booting from ROMH, which
; the VIC-II sees at $3000-$3FFF of its bank in place of RAM: its $F000
; holds a character set with character 1 solid and character 8 blank, where
; the RAM underneath holds the opposite ($00 at $3008, $FF at $3040, as
; power-on leaves it). The character ROM is not seen either: with the
; characters at $1000 the VIC-II gets RAM ($00 at $1008, $FF at $1040).
; A sprite over a block of character 1, then over character 8 only, tells
; through its collisions with the graphics what was drawn.
        .include "cart.inc"

BLOCK  = $0400 + 4 * 40 + 4     ; rows 4-8, columns 4-8: character 1
SPRITE = $0800                  ; sprite 0's data: solid

        ultimax_start

        .segment "VICROMH"
        .res 8, $00             ; character 0
        .res 8, $ff             ; character 1: solid
        .res 7 * 8, $00         ; characters 2-8: blank

        .segment "RAMCODE"
        lda #$03                ; VIC-II bank 0
        sta $dd02
        sta $dd00
        lda #$1b
        sta $d011
        lda #$08
        sta $d016
        ldx #0                  ; the screen: character 8
        lda #8
:       sta $0400,x
        sta $0500,x
        sta $0600,x
        sta $0700,x
        inx
        bne :-
        lda #1                  ; the block of character 1
        ldx #4
:       sta BLOCK,x
        sta BLOCK+40,x
        sta BLOCK+80,x
        sta BLOCK+120,x
        sta BLOCK+160,x
        dex
        bpl :-
        lda #$ff
        ldx #62
:       sta SPRITE,x
        dex
        bpl :-
        lda #SPRITE / 64
        sta $07f8
        lda #0
        sta $d010
        lda #1
        sta $d015

        lda #$1c                ; characters at $3000: ROMH
        sta $d018
        jsr over_block
        beq :+                  ; character 1 is solid
        lda #1
        jmp report
:       jsr over_blank
        bne :+                  ; character 8 is blank
        lda #2
        jmp report
:       lda #$14                ; characters at $1000: RAM, not the ROM
        sta $d018
        jsr over_block
        bne :+
        lda #3
        jmp report
:       jsr over_blank
        beq :+
        lda #4
        jmp report
:       lda #0
        report_code

; Sprite 0 inside the block (X 24 + 40, line 50 + 40: rows 5-7, columns
; 5-7), or over character 8 only (X 24 + 160, line 50 + 120); Z set when it
; collided with the graphics during a whole frame.
over_block:
        lda #64
        ldx #90
        bne collide
over_blank:
        lda #184
        ldx #170
collide:
        sta $d000
        stx $d001
        lda #250                ; below the sprite: start afresh
        jsr wait_line
        lda $d01f
        lda #251
        jsr wait_line
        lda #250
        jsr wait_line
        lda $d01f
        and #1
        eor #1
        rts

wait_line:
:       cmp $d012
        bne :-
        rts
