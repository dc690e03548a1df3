; Drive 8 through the KERNAL's file routines, as a program on a disk uses
; them. Each step leaves what it saw at a fixed place for the test to check;
; verdict 0 when every step has run.
;   $3F00/01  bytes read from "DATA,P,R" (kept from $4000 on), $3F02 the
;             status after the last one
;   $3F10     channel 15 after the read, $3F40 after SAVE"NEWFILE",
;             $3F70 after the same SAVE again, $3FA0 after the rename
;             (each message up to its carriage return, then a zero)
;   $3F03     times the LOAD hook ran, $3F04 LOAD's carry through it
;   $3F05/06  end of LOAD"$",8 at $6000
;   $5000     NEWFILE loaded there through the hooked LOAD vector
; Written: NEWFILE (this program), OUT (a SEQ file "HELLO", renamed to
; RENAMED by "R:RENAMED=OUT" sent with CHKOUT/CHROUT).
        .include "kernal.inc"

ptr    = $fb
start  = $fd
LOAD_VECTOR = $0330
OLD_LOAD = $03fc

; SETLFS and SETNAM for a file on drive 8.
.macro name_file logical, secondary, name, length
        lda #logical
        ldx #8
        ldy #secondary
        jsr SETLFS
        lda #length
        ldx #<name
        ldy #>name
        jsr SETNAM
.endmacro

.macro open_file logical, secondary, name, length
        name_file logical, secondary, name, length
        jsr OPEN
.endmacro

; LOAD of the named file to address (secondary address 0).
.macro load_to address
        lda #0
        ldx #<address
        ldy #>address
        jsr LOAD
.endmacro

; length bytes from text through CHROUT to an open file.
.macro send_bytes logical, text, length
        .local loop
        ldx #logical
        jsr CHKOUT
        ldy #0
loop:   lda text,y
        jsr CHROUT
        iny
        cpy #length
        bne loop
        jsr CLRCHN
.endmacro

.macro copy_word from, to
        lda from
        sta to
        lda from+1
        sta to+1
.endmacro

.macro read_message address
        lda #<address
        ldx #>address
        jsr message
.endmacro

main:   ; 1. a program file read byte by byte with GETIN to its end
        open_file 2, 2, data_name, data_name_end - data_name
        ldx #2
        jsr CHKIN
        lda #0
        sta ptr
        sta $3f00
        sta $3f01
        lda #$40
        sta ptr+1
read:   jsr GETIN
        ldy #0
        sta (ptr),y
        inc ptr
        bne :+
        inc ptr+1
:       inc $3f00
        bne :+
        inc $3f01
:       jsr READST
        beq read
        sta $3f02
        jsr CLRCHN
        lda #2
        jsr CLOSE

        ; 2. the command channel's message; opening it with a command clears
        ; the status the end of file left, as any OPEN with a name does
        open_file 15, 15, init, 1
        read_message $3f10

        ; 3. SAVE"NEWFILE",8 of this program, then the message
        jsr save_self
        read_message $3f40

        ; 4. LOAD through a hook on the LOAD vector that jumps on through
        ; the vector's old value
        copy_word LOAD_VECTOR, OLD_LOAD
        lda #<hook
        sta LOAD_VECTOR
        lda #>hook
        sta LOAD_VECTOR+1
        lda #0
        sta $3f03
        name_file 1, 0, new_name, new_name_end - new_name
        load_to $5000
        lda #0
        rol a
        sta $3f04
        copy_word OLD_LOAD, LOAD_VECTOR

        ; 5. the directory
        name_file 1, 0, dollar, 1
        load_to $6000
        stx $3f05
        sty $3f06

        ; 6. the same SAVE again
        jsr save_self
        read_message $3f70

        ; 7. a sequential file written with CHROUT, then renamed by a
        ; command sent the same way
        open_file 3, 3, out_name, out_name_end - out_name
        send_bytes 3, hello, 5
        lda #3
        jsr CLOSE
        send_bytes 15, rename, rename_end - rename
        read_message $3fa0
        lda #15
        jsr CLOSE

        lda #0
        sta DEBUG_PORT
wait:   jmp wait

hook:   inc $3f03
        jmp (OLD_LOAD)

save_self:
        name_file 1, 0, new_name, new_name_end - new_name
        lda #<$c000
        sta start
        lda #>$c000
        sta start+1
        lda #start
        ldx #<program_end
        ldy #>program_end
        jmp SAVE

; Channel 15 read with CHRIN into A/X (low/high) until the status is set.
message:
        sta ptr
        stx ptr+1
        ldx #15
        jsr CHKIN
        ldy #0
:       jsr CHRIN
        sta (ptr),y
        iny
        jsr READST
        bne :+
        cpy #40
        bne :-
:       lda #0
        sta (ptr),y
        jmp CLRCHN

data_name:  .byte "DATA,P,R"
data_name_end:
new_name:   .byte "NEWFILE"
new_name_end:
out_name:   .byte "OUT,S,W"
out_name_end:
rename:     .byte "R:RENAMED=OUT", 13
rename_end:
dollar:     .byte "$"
init:       .byte "I"
hello:      .byte "HELLO"
program_end:
