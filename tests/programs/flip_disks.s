; A program on the first of two disks that needs the second, as programs
; that came on two sides ask for the other one: it reads the file ONE,
; which only the first disk holds, then tries the file TWO, which only the
; second disk holds, every ten frames until the disk has been turned, and
; then finds ONE gone. It runs through the KERNAL's file routines, so it
; works the same with drive 8 served from the image and with a real 1541.
; It fails when a turn of the disk does not reach the drive: the old disk
; kept, or the real drive's DOS not noticing the change (the second disk has
; another ID, which the DOS has to read again before it finds TWO).
; Verdict (written to $D7FF):
;   0  ONE read from the first disk, TWO from the second after the flip
;  11  ONE can't be read       12  ONE does not start with "A"
;  13  TWO never appeared      14  TWO does not start with "B"
;  15  TWO was there at once: the disk was turned before the program ran
;  16  ONE still there after the flip
        .include "kernal.inc"

MOST_TRIES = 250

main:   ldx #<one_name
        ldy #>one_name
        jsr read_first
        ldx #11
        bcs report
        ldx #12
        cmp #'A'
        bne report

        lda #0
        sta tries
poll:   ldx #<two_name
        ldy #>two_name
        jsr read_first
        bcc found
        inc tries
        lda tries
        ldx #13
        cmp #MOST_TRIES
        beq report
        ldx #10
        jsr wait_frames
        jmp poll

found:  ldx #14
        cmp #'B'
        bne report
        ldx #15
        lda tries
        beq report
        ldx #<one_name
        ldy #>one_name
        jsr read_first
        ldx #16
        bcc report
        ldx #0
report: stx DEBUG_PORT
@hang:  jmp @hang

; The first byte of the file whose three-letter name X/Y point to, in A;
; carry set when there is no such file on the disk (the read timed out).
read_first:
        lda #3
        jsr SETNAM
        lda #2
        ldx #8
        ldy #2
        jsr SETLFS
        jsr OPEN
        bcs @closed     ; (a file the KERNAL kept open would refuse the next OPEN)
        ldx #2
        jsr CHKIN
        bcs @closed
        jsr CHRIN
        sta byte
        jsr READST
        sta status
        jsr CLRCHN
        lda #2
        jsr CLOSE
        lda status
        and #$02        ; read timeout: the drive had no file to send
        cmp #$01        ; carry set when it did
        lda byte
        rts
@closed:
        jsr CLRCHN
        lda #2
        jsr CLOSE
        sec
        rts

; Waits for X frames by the raster beam (the KERNAL's interrupt keeps
; running meanwhile).
wait_frames:
@frame: lda $d011
        bpl @frame      ; until lines 256-311
@bottom:
        lda $d011
        bmi @bottom     ; until line 0 again
        dex
        bne @frame
        rts

one_name: .byte "ONE"
two_name: .byte "TWO"
tries:  .byte 0
byte:   .byte 0
status: .byte 0
