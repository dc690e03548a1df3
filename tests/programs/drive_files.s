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
        .export __LOADADDR__ = $C000
        .segment "LOADADDR"
        .word __LOADADDR__
        .segment "CODE"

DEBUG_PORT = $d7ff
READST = $ffb7
SETLFS = $ffba
SETNAM = $ffbd
OPEN   = $ffc0
CLOSE  = $ffc3
CHKIN  = $ffc6
CHKOUT = $ffc9
CLRCHN = $ffcc
CHRIN  = $ffcf
CHROUT = $ffd2
LOAD   = $ffd5
SAVE   = $ffd8
GETIN  = $ffe4
ptr    = $fb
start  = $fd
LOAD_VECTOR = $0330
OLD_LOAD = $03fc

.macro open_file logical, secondary, name, length
        lda #logical
        ldx #8
        ldy #secondary
        jsr SETLFS
        lda #length
        ldx #<name
        ldy #>name
        jsr SETNAM
        jsr OPEN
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
        lda LOAD_VECTOR
        sta OLD_LOAD
        lda LOAD_VECTOR+1
        sta OLD_LOAD+1
        lda #<hook
        sta LOAD_VECTOR
        lda #>hook
        sta LOAD_VECTOR+1
        lda #0
        sta $3f03
        lda #1
        ldx #8
        ldy #0
        jsr SETLFS
        lda #new_name_end - new_name
        ldx #<new_name
        ldy #>new_name
        jsr SETNAM
        lda #0
        ldx #<$5000
        ldy #>$5000
        jsr LOAD
        lda #0
        rol a
        sta $3f04
        lda OLD_LOAD
        sta LOAD_VECTOR
        lda OLD_LOAD+1
        sta LOAD_VECTOR+1

        ; 5. the directory
        lda #1
        ldx #8
        ldy #0
        jsr SETLFS
        lda #1
        ldx #<dollar
        ldy #>dollar
        jsr SETNAM
        lda #0
        ldx #<$6000
        ldy #>$6000
        jsr LOAD
        stx $3f05
        sty $3f06

        ; 6. the same SAVE again
        jsr save_self
        read_message $3f70

        ; 7. a sequential file written with CHROUT, then renamed by a
        ; command sent the same way
        open_file 3, 3, out_name, out_name_end - out_name
        ldx #3
        jsr CHKOUT
        ldy #0
:       lda hello,y
        jsr CHROUT
        iny
        cpy #5
        bne :-
        jsr CLRCHN
        lda #3
        jsr CLOSE
        ldx #15
        jsr CHKOUT
        ldy #0
:       lda rename,y
        jsr CHROUT
        iny
        cpy #rename_end - rename
        bne :-
        jsr CLRCHN
        read_message $3fa0
        lda #15
        jsr CLOSE

        lda #0
        sta DEBUG_PORT
wait:   jmp wait

hook:   inc $3f03
        jmp (OLD_LOAD)

save_self:
        lda #1
        ldx #8
        ldy #0
        jsr SETLFS
        lda #new_name_end - new_name
        ldx #<new_name
        ldy #>new_name
        jsr SETNAM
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
