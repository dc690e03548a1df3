; Open bus: where nothing answers, the processor reads the byte the VIC-II's
; last fetch left on the data bus. Without a cartridge nothing answers at
; $DE00-$DFFF. The screen holds one screen code whose glyph is $A5 on every
; line; everything else the VIC-II fetches (sprite pointers at $07F8, the
; refresh bytes at $3F00-$3FFF, the idle byte at $3FFF) holds $5A. Every
; read of I/O 1 and 2 over a few frames must give one of the two, and both
; must turn up.
;   1: a byte the VIC-II did not fetch (kept in $04)
;   2: no graphics byte read   3: no byte of the border read
        .include "harness.inc"

seen  = $02             ; bit 0: $A5 read, bit 1: $5A read
pages = $03
odd   = $04

main:   init_machine
        fill_memory $0400, 1000, $20
        fill_memory $07f8, 8, $5a
        fill_memory $2000, $0800, $a5
        fill_memory $3f00, $0100, $5a
        lda #$18                ; screen $0400, characters $2000
        sta $d018
        lda #0
        sta seen
        lda #8
        sta pages
        ldx #0
@read:  lda $de00,x
        jsr classify
        lda $df00,x
        jsr classify
        inx
        bne @read
        dec pages
        bne @read
        lda seen
        and #1
        bne :+
        verdict 2
:       lda seen
        and #2
        bne :+
        verdict 3
:       verdict 0

classify:
        cmp #$a5
        bne :+
        lda #1
        ora seen
        sta seen
        rts
:       cmp #$5a
        bne :+
        lda #2
        ora seen
        sta seen
        rts
:       sta odd
        verdict 1
