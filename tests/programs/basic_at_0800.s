; A program as many assemblers write it: loaded at $0800, a zero byte, then
; a BASIC line at $0801 (10 SYS2061) that starts the machine code after it.
; Started with RUN, it checks what LOAD from device 8 leaves: the current
; device $BA is 8 and BASIC's end of program $2D/$2E is the end of the file.
; Verdict 0: all as expected; 1 the device, 2 the end of program. Jumped
; into at $0800 instead, it hits the BRK there and never reports.
        .export __LOADADDR__ = $0800
        .segment "LOADADDR"
        .word __LOADADDR__
        .segment "CODE"

DEBUG_PORT = $d7ff

base:   .byte 0                 ; $0800
        .word last_line         ; $0801: link to the next line
        .word 10                ; line number
        .byte $9e, "2061", 0    ; SYS2061
last_line:
        .word 0                 ; end of the program
start:
        .assert start - base = 2061 - $0800, error, "the SYS line must start the code"
        lda $ba
        cmp #8
        bne bad_device
        lda $2d
        cmp #<file_end
        bne bad_end
        lda $2e
        cmp #>file_end
        bne bad_end
        lda #0
        beq report
bad_device:
        lda #1
        bne report
bad_end:
        lda #2
report: sta DEBUG_PORT
done:   jmp done
file_end:
