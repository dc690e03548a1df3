; Steps on drive 8 through the KERNAL as BASIC takes them (OPEN, CLOSE,
; GET#, INPUT#, PRINT#), read from a script the test puts at $8000, each
; leaving a record at $9000 on: the step's letter, what it read, and the
; status $90 after it. Verdict 0 at the script's end.
;   'O' logical secondary length name  OPEN      -> 'O' st
;   'C' logical                        CLOSE     -> 'C' st
;   'G' logical                        GET#      -> 'G' byte st
;   'A' logical                        GET# until the status is set (at most
;                                      65,535 bytes)   -> 'A' count-lo count-hi st
;   'I' logical                        INPUT#: bytes up to a carriage return
;                                      (at most 60)    -> 'I' length bytes st
;   'P' logical length text            PRINT#, a carriage return after the
;                                      text           -> 'P' st
        .include "kernal.inc"

STATUS = $90
script = $fb           ; next script byte
out    = $fd           ; next record byte
count  = $02a7         ; 'A': bytes read; 'I': length
length_at = $02a9      ; 'I': where the length goes (two bytes)
SCRIPT = $8000
RECORDS = $9000

        lda #<SCRIPT
        sta script
        lda #>SCRIPT
        sta script+1
        lda #<RECORDS
        sta out
        lda #>RECORDS
        sta out+1
step:   jsr next
        beq done
        jsr put
        cmp #'O'
        beq open_step
        cmp #'C'
        beq close_step
        cmp #'G'
        beq get_step
        cmp #'A'
        bne :+
        jmp all_step
:       cmp #'I'
        bne :+
        jmp input_step
:       cmp #'P'
        bne done
        jmp print_step
done:   lda #0
        jsr put
        lda #0
        sta DEBUG_PORT
        jmp *

; The next script byte in A (flags set by it).
next:   ldy #0
        lda (script),y
        inc script
        bne :+
        inc script+1
:       cmp #0
        rts

; A to the records.
put:    ldy #0
        sta (out),y
        inc out
        bne :+
        inc out+1
:       rts

put_status:
        lda STATUS
        jsr put
        jmp step

open_step:
        jsr next
        pha
        jsr next
        tay
        pla
        ldx #8
        jsr SETLFS
        jsr next
        pha
        lda script
        tax
        ldy script+1
        pla
        pha
        jsr SETNAM
        pla
        clc
        adc script
        sta script
        bcc :+
        inc script+1
:       jsr OPEN
        jmp put_status

close_step:
        jsr next
        jsr CLOSE
        jmp put_status

get_step:
        jsr next
        tax
        jsr CHKIN
        jsr GETIN
        jsr put
        jsr CLRCHN
        jmp put_status

all_step:
        jsr next
        tax
        jsr CHKIN
        lda #0
        sta count
        sta count+1
@loop:  jsr GETIN
        inc count
        bne :+
        inc count+1
        beq @end
:       lda STATUS
        beq @loop
@end:   jsr CLRCHN
        lda count
        jsr put
        lda count+1
        jsr put
        jmp put_status

input_step:
        jsr next
        tax
        jsr CHKIN
        lda out
        sta length_at
        lda out+1
        sta length_at+1
        lda #0
        sta count
        jsr put
@loop:  jsr CHRIN
        cmp #$0d
        beq @end
        jsr put
        inc count
        lda count
        cmp #60
        bne @loop
@end:   jsr CLRCHN
        lda length_at
        sta $22
        lda length_at+1
        sta $23
        lda count
        ldy #0
        sta ($22),y
        jmp put_status

print_step:
        jsr next
        tax
        jsr CHKOUT
        jsr next
        tax
        beq @end
@loop:  txa
        pha
        jsr next
        jsr CHROUT
        pla
        tax
        dex
        bne @loop
@end:   lda #$0d
        jsr CHROUT
        jsr CLRCHN
        jmp put_status
