#!/usr/bin/env python3
"""Builds the small disk images, tape archives and .p00 files the tests load.

Usage: make_test_images.py OUTPUT_FOLDER DRIVE_LOAD_PRG

Writes every fixture into OUTPUT_FOLDER, and beside each file stored in an
image the bytes the emulator must load from it (IMAGE_NAME.prg), so that the
tests compare what they loaded byte for byte. DRIVE_LOAD_PRG is the assembled
tests/programs/drive_load.s, the first program of the main disk; the
assembled basic_at_0800.s and boot_stack.s beside it go onto the autostart
disk, flip_disks.s onto the first of the two flip disks.

Everything here is written from the 1541's disk layout: 35 (or 40) tracks,
21/19/18/17 sectors per track zone, the BAM and directory on track 18.
"""
import os
import struct
import sys

SECTOR = 256


def sectors_on(track):
    return 21 if track <= 17 else 19 if track <= 24 else 18 if track <= 30 else 17


def offset_of(track, sector):
    return (sum(sectors_on(t) for t in range(1, track)) + sector) * SECTOR


class Disk:
    """A 1541 disk being written: files go into free sectors with the
    drive's interleave of 10, the directory into track 18 with 3."""

    def __init__(self, name, disk_id, tracks=35):
        self.tracks = tracks
        self.data = bytearray(sum(sectors_on(t) for t in range(1, tracks + 1)) * SECTOR)
        self.used = set()
        self.entries = []
        self.name = name
        self.disk_id = disk_id

    def sector(self, track, sector):
        start = offset_of(track, sector)
        return memoryview(self.data)[start:start + SECTOR]

    def free_sectors(self, first_track):
        """Free sectors from first_track outwards, skipping track 18."""
        order = [t for t in range(first_track, self.tracks + 1) if t != 18]
        order += [t for t in range(1, first_track) if t != 18]
        for track in order:
            count = sectors_on(track)
            sector = 0
            for _ in range(count):
                for probe in range(count):
                    candidate = (sector + probe) % count
                    if (track, candidate) not in self.used:
                        yield track, candidate
                        break
                sector = (sector + 10) % count

    def add_file(self, name, content, file_type=0x82, first_track=1, chain=None):
        """Writes content along a chain of sectors (or the given chain of
        (track, sector) pairs, which may be hostile) and lists the file."""
        chunks = [content[i:i + 254] for i in range(0, len(content), 254)] or [b""]
        if chain is None:
            chain = []
            for place in self.free_sectors(first_track):
                if place in chain:
                    continue
                chain.append(place)
                self.used.add(place)
                if len(chain) == len(chunks):
                    break
        for i, chunk in enumerate(chunks[:len(chain)]):
            block = self.sector(*chain[i])
            if i + 1 < len(chain):
                block[0], block[1] = chain[i + 1]
            else:
                block[0], block[1] = 0, len(chunk) + 1
            block[2:2 + len(chunk)] = chunk
        self.entries.append((file_type, chain[0], name, len(chunks)))
        return chain

    def scratched(self, name):
        self.entries.append((0x00, (17, 0), name, 0))

    def finish(self, directory_chain=None):
        bam = self.sector(18, 0)
        bam[0], bam[1], bam[2] = 18, 1, 0x41
        self.used.add((18, 0))
        dir_sectors = (len(self.entries) + 7) // 8 or 1
        if directory_chain is None:
            directory_chain = [(18, (1 + 3 * i) % 19) for i in range(dir_sectors)]
        for place in directory_chain:
            self.used.add(place)
        for track in range(1, 36):
            free = [s for s in range(sectors_on(track)) if (track, s) not in self.used]
            bits = sum(1 << s for s in free)
            bam[4 * track:4 * track + 4] = bytes([len(free), bits & 0xFF, (bits >> 8) & 0xFF, bits >> 16])
        bam[0x90:0xA0] = pad(self.name)
        bam[0xA0:0xAB] = b"\xa0\xa0" + self.disk_id + b"\xa02A\xa0\xa0\xa0\xa0"
        for index, place in enumerate(directory_chain):
            block = self.sector(*place)
            if index + 1 < len(directory_chain):
                block[0], block[1] = directory_chain[index + 1]
            else:
                block[0], block[1] = 0, 0xFF
            for slot, (file_type, (track, sector), name, blocks) in enumerate(self.entries[8 * index:8 * index + 8]):
                raw = bytearray(32)
                if slot == 0:
                    raw[0:2] = block[0:2]
                raw[2] = file_type
                raw[3], raw[4] = track, sector
                raw[5:21] = pad(name)
                raw[30:32] = struct.pack("<H", blocks)
                block[32 * slot:32 * slot + 32] = raw
        return bytes(self.data)


def pad(name, length=16, filler=0xA0):
    return name + bytes([filler]) * (length - len(name))


def report_program(address, code):
    """Machine code that writes code to the exit-code port and waits; at
    $0801 behind a BASIC line 10 SYS 2061."""
    body = bytes([0xA9, code, 0x8D, 0xFF, 0xD7])  # LDA #code / STA $D7FF
    if address == 0x0801:
        basic = bytes([0x0B, 0x08, 0x0A, 0x00, 0x9E]) + b"2061" + bytes([0, 0, 0])
        loop = 0x0801 + len(basic) + len(body)
        return struct.pack("<H", address) + basic + body + bytes([0x4C, loop & 0xFF, loop >> 8])
    loop = address + len(body)
    return struct.pack("<H", address) + body + bytes([0x4C, loop & 0xFF, loop >> 8])


def big_file():
    """Forty blocks of data at $2000 that no two sectors share."""
    data = bytes(((i * 7) ^ (i >> 8)) & 0xFF for i in range(40 * 254 - 2 - 100))
    return struct.pack("<H", 0x2000) + data


def t64(entries, name=b"TOVIK TEST TAPE", slots=None, overrides=None):
    slots = slots or len(entries)
    header = bytearray(64)
    header[0:32] = pad(b"C64 tape image file", 32, 0)
    header[0x20:0x26] = struct.pack("<HHH", 0x0101, slots, len(entries))
    header[0x28:0x40] = pad(name, 24, 0x20)
    directory = bytearray(32 * slots)
    data = bytearray()
    base = 64 + 32 * slots
    for i, (entry_name, program) in enumerate(entries):
        start = struct.unpack("<H", program[0:2])[0]
        raw = bytearray(32)
        raw[0], raw[1] = 1, 0x82
        raw[2:6] = struct.pack("<HH", start, (start + len(program) - 2) & 0xFFFF)
        raw[8:12] = struct.pack("<I", base + len(data))
        raw[0x10:0x20] = pad(entry_name, 16, 0x20)
        for offset, value in (overrides or {}).get(i, {}).items():
            raw[offset] = value
        directory[32 * i:32 * i + 32] = raw
        data += program[2:]
    return bytes(header + directory + data)


def p00(name, program):
    return b"C64File\0" + pad(name, 16, 0) + b"\0\0" + program


def main():
    out, drive_load_path = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with open(drive_load_path, "rb") as f:
        drive_load = f.read()

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    second = report_program(0x0801, 22)
    third = report_program(0xC000, 33)
    big = big_file()
    notes = b"NOT A PROGRAM, A SEQUENTIAL FILE\r" * 3

    # The main disk: programs, a many-sector file, a sequential file, a
    # scratched entry, a locked and an unclosed file, and enough entries for
    # the directory to take two sectors.
    disk = Disk(b"TOVIK TEST DISK", b"TV")
    disk.add_file(b"FIRST", drive_load)
    disk.add_file(b"SECOND", second)
    disk.add_file(b"BIG", big, first_track=17)
    disk.add_file(b"NOTES", notes, file_type=0x81)
    disk.scratched(b"GONE")
    disk.add_file(b"LOCKED", third, file_type=0xC2)
    disk.add_file(b"SPLAT", third, file_type=0x02)
    disk.add_file(b"A1", report_program(0xC000, 41))
    disk.add_file(b"A2", report_program(0xC000, 42))
    disk.add_file(b"B1", report_program(0xC000, 51))
    multi = disk.finish()
    write("multi.d64", multi)
    write("multi_errors.d64", multi + b"\x01" * 683)
    for name, data in ((b"FIRST", drive_load), (b"SECOND", second), (b"BIG", big), (b"NOTES", notes)):
        write("multi_" + name.decode() + ".prg", data)

    # For the file routines: a two-block program file read byte by byte.
    data = bytes((i * 3 + 1) & 0xFF for i in range(300))
    files = Disk(b"FILES", b"FI")
    files.add_file(b"DATA", data)
    write("files.d64", files.finish())
    write("files_DATA.prg", data)

    # For the command channel: the same program file beside a sequential one.
    channels = Disk(b"CHANNELS", b"CH")
    channels.add_file(b"DATA", data)
    channels.add_file(b"TEXT", b"HELLO\rWORLD\r", file_type=0x81)
    write("channels.d64", channels.finish())

    # Names in the machine's own characters, as demos write them: control
    # codes (shown reversed inside quotes), SHIFT and C= graphics, pi.
    petscii = Disk(b"\x12PETSCII\x92 \xb0\xc3\xae", b"PT")
    petscii.add_file(b"\x08\x09\x13DEMO\xc1\xff", third)
    petscii.add_file(b"PART 2 \x5c\x5e\x5f", third)
    write("petscii.d64", petscii.finish())

    single = Disk(b"ONE PROGRAM", b"01")
    single.add_file(b"ONLY", third)
    write("single.d64", single.finish())

    # 40 tracks: a file that lives on tracks 36-40 only.
    far = bytes([0x00, 0x30]) + bytes((i * 13) & 0xFF for i in range(17 * 254 * 2))
    forty = Disk(b"FORTY TRACKS", b"40", tracks=40)
    forty.add_file(b"FAR", far, first_track=36)
    forty_bytes = forty.finish()
    write("forty.d64", forty_bytes)
    write("forty_errors.d64", forty_bytes + b"\x01" * 768)
    write("forty_FAR.prg", far)

    write("two.t64", t64([(b"FIRST", report_program(0xC000, 0)), (b"SECOND", second)], slots=4))
    write("two_FIRST.prg", report_program(0xC000, 0))
    write("one.p00", p00(b"ONE", third))
    write("one_ONE.prg", third)

    # Hostile images.
    write("truncated.d64", multi[:-1000])
    write("empty.d64", b"")
    # Chains made hostile after the fact by rewriting one sector's link.
    def relinked(disk, place, to, directory_chain=None):
        disk.finish(directory_chain)
        disk.sector(*place)[0:2] = bytes(to)
        return bytes(disk.data)

    looping = Disk(b"LOOPING CHAIN", b"LC")
    looping.add_file(b"LOOP", bytes(600), chain=[(1, 0), (1, 10)])
    write("chain_loop.d64", relinked(looping, (1, 10), (1, 0)))
    outside = Disk(b"OUTSIDE", b"OU")
    outside.add_file(b"FAR", bytes(600), chain=[(1, 0), (1, 10)])
    write("chain_outside.d64", relinked(outside, (1, 10), (36, 0)))
    bad_sector = Disk(b"BAD SECTOR", b"BS")
    bad_sector.add_file(b"BAD", bytes(600), chain=[(1, 0), (1, 10)])
    write("chain_bad_sector.d64", relinked(bad_sector, (1, 0), (25, 18)))
    dir_loop = Disk(b"DIRECTORY LOOP", b"DL")
    dir_loop.add_file(b"X", third)
    write("dir_loop.d64", relinked(dir_loop, (18, 4), (18, 1), [(18, 1), (18, 4)]))
    dir_outside = Disk(b"DIRECTORY OUT", b"DO")
    dir_outside.add_file(b"X", third)
    write("dir_outside.d64", relinked(dir_outside, (18, 1), (50, 3)))
    no_programs = Disk(b"NO PROGRAMS", b"NP")
    no_programs.add_file(b"NOTES", notes, file_type=0x81)
    write("no_programs.d64", no_programs.finish())
    write("past_end.t64", t64([(b"FIRST", third)], overrides={0: {8: 0xFF, 9: 0x7F}}))
    # Archives as found in the wild: an end address beyond the data, a
    # directory claiming no entries, an end address short of the data.
    write("end_beyond.t64", t64([(b"FIRST", third)], overrides={0: {4: 0x00, 5: 0xD0}}))
    zero = bytearray(t64([(b"FIRST", third), (b"SECOND", second)]))
    zero[0x22:0x26] = bytes(4)
    write("zero_entries.t64", bytes(zero))
    write("end_short.t64", t64([(b"FIRST", third)], overrides={0: {4: (0xC000 + 3) & 0xFF, 5: 0xC0}}))
    write("backwards.t64", t64([(b"FIRST", third)], overrides={0: {4: 0x00, 5: 0x10}}))
    write("short_directory.t64", t64([(b"FIRST", third)])[:64] + bytes(8))
    write("not_tape.t64", b"X" * 200)
    write("bad_signature.p00", b"C64Fil\0\0" + bytes(20))
    write("short.p00", p00(b"ONE", b"\x01"))

    # Autostart: a boot file over the stack, a program at $0800 with its
    # BASIC line at $0801, and a BASIC program of 150 blocks that reports 77.
    programs = os.path.dirname(drive_load_path)
    with open(os.path.join(programs, "boot_stack.prg"), "rb") as f:
        boot = f.read()
    with open(os.path.join(programs, "basic_at_0800.prg"), "rb") as f:
        basic_at_0800 = f.read()
    long_program = report_program(0x0801, 77)
    long_program += bytes(150 * 254 - 2 - (len(long_program) - 2))
    autostart = Disk(b"AUTOSTART", b"AS")
    autostart.add_file(b"BOOT", boot)
    autostart.add_file(b"BASIC0800", basic_at_0800)
    autostart.add_file(b"LONG", long_program)
    write("autostart.d64", autostart.finish())
    write("basic_at_0800.prg", basic_at_0800)

    # Two sides of one program: the program and ONE on side A, TWO only on
    # side B (the program reads ONE, then TWO once the disk has been turned).
    with open(os.path.join(programs, "flip_disks.prg"), "rb") as f:
        flip_disks = f.read()
    side_a = Disk(b"FLIP SIDE A", b"FA")
    side_a.add_file(b"FLIP", flip_disks)
    side_a.add_file(b"ONE", b"A FROM SIDE A")
    write("flip-a.d64", side_a.finish())
    side_b = Disk(b"FLIP SIDE B", b"FB")
    side_b.add_file(b"TWO", b"B FROM SIDE B")
    write("flip-b.d64", side_b.finish())


if __name__ == "__main__":
    main()
