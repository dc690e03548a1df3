; Guards against a RESTORE key that enters the NMI past the line it shares
; with CIA2. On a C64 the key pulls the processor's NMI line low as CIA2's
; interrupt does, and the 6510 takes an NMI only when that line falls: while
; CIA2 holds it low, unacknowledged, RESTORE does nothing. The test presses
; and releases RESTORE between frames, in stages announced at $02; each is
; checked three frames after it was announced. NMIs are counted at $03.
;
;   stage 1 (RESTORE pressed): one NMI
;   stage 2 (RESTORE released): the program lets CIA2's timer A underflow
;     with its interrupt enabled and does not acknowledge it: two NMIs
;   stage 3 (RESTORE pressed again): still two, the line being low already;
;     the program then reads $DD0D, which lets go of the line
;   stage 4 (RESTORE released and pressed): three NMIs
;
; The verdict is the stage whose count was wrong, or 0.
        .include "harness.inc"

stage = $02
nmis  = $03

main:   init_machine
        set_nmi nmi_handler
        lda #0
        sta nmis
        sta stage
        jsr settle

        lda #1
        jsr next_stage
        lda nmis
        cmp #1
        bne failed

        lda #2
        jsr next_stage
        lda #30
        sta $dd04
        lda #0
        sta $dd05
        lda #$81
        sta $dd0d
        lda #$19                ; one-shot, force load, start
        sta $dd0e
        jsr wait_frame
        lda nmis
        cmp #2
        bne failed

        lda #3
        jsr next_stage
        lda nmis
        cmp #2
        bne failed
        lda $dd0d

        lda #4
        jsr next_stage
        lda nmis
        cmp #3
        bne failed
        verdict 0

failed: lda stage
        jmp report

; Counts, and leaves CIA2's interrupt unacknowledged.
nmi_handler:
        inc nmis
        rti

next_stage:
        sta stage
settle: jsr wait_frame
        jsr wait_frame
        jmp wait_frame
