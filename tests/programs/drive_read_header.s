; Runs in the 1541's RAM, not the C64's: loaded at $0300 by the drive test
; (tests/drive/drive_test.cpp), which starts the drive's processor there with
; the head over track 18. It turns the motor on in track 18's speed zone,
; waits for a sync mark under the head (VIA 2 PB7 low), then reads the ten
; GCR bytes that follow through byte ready: BVC * waits for the SO pin to set
; V, as the DOS does, and each byte comes from VIA 2's port A. The bytes go
; to $0500-$0509 and $0510 becomes $01. A drive whose byte ready does not
; reach V hangs in the BVC; one whose SO fires without a byte reads the same
; byte twice and the header's GCR does not decode.

        .export __LOADADDR__ = $0300
        .segment "LOADADDR"
        .word   __LOADADDR__

        .segment "CODE"
start:  sei
        lda     #$4E            ; phase 2 (track 18; the reset left the head
                                ; half a track in, under phase 3), motor,
                                ; LED, zone 2
        sta     $1C00
        lda     #$6F            ; PB0-3 and PB5-6 are outputs
        sta     $1C02
        lda     #$00            ; port A reads the head
        sta     $1C03
        lda     #$EE            ; CB2 high (read), CA2 high (byte ready to SO)
        sta     $1C0C
        ldx     #0
sync:   bit     $1C00           ; N = PB7: 0 over a sync
        bmi     sync
        clv
byte:   bvc     byte
        clv
        lda     $1C01
        sta     $0500,x
        inx
        cpx     #10
        bne     byte
        lda     #$01
        sta     $0510
done:   jmp     done
