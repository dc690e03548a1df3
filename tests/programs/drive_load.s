; Guards against a drive-8 load that does not behave as the KERNAL's: the
; first program of the test disk calls SETLFS, SETNAM and LOAD from machine
; code to load "BIG" (forty sectors) to its own address, then checks the
; carry, the end address in X/Y and in $AE/$AF, the status, and the bytes
; against the pattern the disk was written with. Verdict 0: all as expected.
        .include "kernal.inc"

BIG_START = $2000
BIG_END   = BIG_START + 40 * 254 - 2 - 100
ptr = $fb

start:  lda #1          ; logical file 1, device 8, secondary address 1:
        ldx #8          ; to the file's own address
        ldy #1
        jsr SETLFS
        lda #name_end - name
        ldx #<name
        ldy #>name
        jsr SETNAM
        lda #0          ; load, not verify
        ldx #$ff        ; an address the secondary address makes unused
        ldy #$ff
        jsr LOAD
        bcc loaded
        lda #1
        jmp report
loaded: cpx #<BIG_END
        bne bad_end
        cpy #>BIG_END
        bne bad_end
        lda $ae
        cmp #<BIG_END
        bne bad_end
        lda $af
        cmp #>BIG_END
        bne bad_end
        lda $90
        cmp #$40        ; end of file, nothing else
        beq check
        lda #3
        jmp report
bad_end:
        lda #2
        jmp report

; Byte i of the file is (i * 7) XOR (i >> 8), low 8 bits.
check:  lda #<BIG_START
        sta ptr
        lda #>BIG_START
        sta ptr+1
        lda #0
        sta low
        sta high
        ldy #0
next:   lda low         ; i * 7 = i * 8 - i, low byte
        asl a
        asl a
        asl a
        sec
        sbc low
        eor high
        cmp (ptr),y
        bne bad_byte
        inc ptr
        bne :+
        inc ptr+1
:       inc low
        bne :+
        inc high
:       lda ptr
        cmp #<BIG_END
        bne next
        lda ptr+1
        cmp #>BIG_END
        bne next
        lda #0
        jmp report
bad_byte:
        lda #4
report: sta DEBUG_PORT
wait:   jmp wait

low:    .byte 0
high:   .byte 0
name:   .byte "BIG"
name_end:
