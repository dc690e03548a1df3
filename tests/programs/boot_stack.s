; A boot file that starts itself from inside LOAD: it loads over $0110-$0205,
; filling the stack from $0180 with $02, so that LOAD returns (through an RTS
; into the stack it overwrote) to $0203, which jumps to its code at $0110.
; Loaded with LOAD"BOOT",8,1 it checks that the KERNAL's LOAD ran: status $90
; is $40 (end of file), $AE/$AF the end of the file, the device $BA 8 and
; the name's length $B7 4. Verdict 0: all as expected; 1 the status, 2 the
; end pointer, 3 the device, 4 the name's length.
        .export __LOADADDR__ = $0110
        .segment "LOADADDR"
        .word __LOADADDR__
        .segment "CODE"

DEBUG_PORT = $d7ff

main:   lda $90
        cmp #$40
        bne bad_status
        lda $ae
        cmp #<file_end
        bne bad_end
        lda $af
        cmp #>file_end
        bne bad_end
        lda $ba
        cmp #8
        bne bad_device
        lda $b7
        cmp #4
        bne bad_name
        lda #0
        beq report
bad_status:
        lda #1
        bne report
bad_end:
        lda #2
        bne report
bad_device:
        lda #3
        bne report
bad_name:
        lda #4
report: sta DEBUG_PORT
done:   jmp done

        .res ($0180 - $0110) - (* - main), $ea
        .res ($0203 - $0110) - (* - main), $02  ; the stack as return addresses $0202 (+1)
        jmp main
file_end:
        .assert file_end - main = $0206 - $0110, error, "the file must end at $0205"
