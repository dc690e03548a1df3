#!/usr/bin/env python3
"""Writes the test cartridges (.crt files) and hostile variants for the tests.

Usage: make_test_cartridges.py OUT_DIR SOURCE_DIR CA65 LD65

The cartridges' code is assembled from SOURCE_DIR (tests/programs/cartridges)
with ca65 and ld65; every bank gets a marker byte at offset $1FF0: $10 + bank
in ROML, $80 + bank in ROMH, which the programs check.
"""
import os
import struct
import subprocess
import sys

BANK = 0x2000


def assemble(source_dir, out_dir, ca65, ld65, name, config):
    obj = os.path.join(out_dir, name + ".o")
    binary = os.path.join(out_dir, name + ".bin")
    subprocess.run([ca65, "-I", source_dir, "-o", obj, os.path.join(source_dir, name + ".s")], check=True)
    subprocess.run([ld65, "-C", os.path.join(source_dir, config), "-o", binary, obj], check=True)
    with open(binary, "rb") as f:
        return f.read()


def marked(data, mark):
    data = bytearray(data[:BANK].ljust(BANK, b"\xff"))
    data[0x1FF0] = mark
    return bytes(data)


def header(hardware_type, exrom, game, name, header_length=0x40):
    h = b"C64 CARTRIDGE   " + struct.pack(">IHHBB", header_length, 0x0100, hardware_type, exrom, game)
    h += b"\0" * 6 + name.encode("ascii")[:32].ljust(32, b"\0")
    assert len(h) == 0x40
    return h


def chip(bank, load, data, chip_type=0, length=None, size=None):
    size = len(data) if size is None else size
    length = 16 + len(data) if length is None else length
    return b"CHIP" + struct.pack(">IHHHH", length, chip_type, bank, load, size) + data


def write(out_dir, name, data):
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    out_dir, source_dir, ca65, ld65 = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)

    code = assemble(source_dir, out_dir, ca65, ld65, "cart8k", "cart8k.cfg")
    cart8k = header(0, 0, 1, "TEST 8K") + chip(0, 0x8000, marked(code, 0x10))
    write(out_dir, "cart8k.crt", cart8k)

    code = assemble(source_dir, out_dir, ca65, ld65, "cart16k", "cart16k.cfg")
    both = marked(code[:BANK], 0x10) + marked(code[BANK:], 0x80)
    write(out_dir, "cart16k.crt", header(0, 0, 0, "TEST 16K") + chip(0, 0x8000, both))

    code = assemble(source_dir, out_dir, ca65, ld65, "magic_desk", "cart8k.cfg")
    packets = chip(0, 0x8000, marked(code, 0x10))
    for bank in range(1, 4):
        packets += chip(bank, 0x8000, marked(b"", 0x10 + bank))
    write(out_dir, "magic_desk.crt", header(19, 0, 1, "TEST MAGIC DESK") + packets)

    code = assemble(source_dir, out_dir, ca65, ld65, "easyflash", "ultimax.cfg")
    packets = b""
    for bank in range(4):
        low = code[:BANK] if bank == 0 else b""
        high = code[BANK:] if bank == 0 else b""
        packets += chip(bank, 0x8000, marked(low, 0x10 + bank), chip_type=2)
        packets += chip(bank, 0xA000, marked(high, 0x80 + bank), chip_type=2)
    write(out_dir, "easyflash.crt", header(32, 1, 0, "TEST EASYFLASH") + packets)

    code = assemble(source_dir, out_dir, ca65, ld65, "ultimax", "ultimax.cfg")
    packets = chip(0, 0x8000, marked(code[:BANK], 0x10)) + chip(0, 0xE000, marked(code[BANK:], 0x80))
    write(out_dir, "ultimax.crt", header(0, 1, 0, "TEST ULTIMAX") + packets)

    # A GMod2 with nothing to run: its EEPROM is what the tests look at.
    write(out_dir, "gmod2.crt", header(60, 0, 1, "TEST GMOD2") + chip(0, 0x8000, marked(b"", 0x10)))

    # Hostile files, each refused as a whole.
    rom = marked(b"", 0x10)
    hostile = {
        "truncated_packet": header(0, 0, 1, "CUT") + chip(0, 0x8000, rom)[:-100],
        "short_packet_header": header(0, 0, 1, "CUT") + b"CHIP\0\0",
        "size_not_type": header(19, 0, 1, "16K BANK") + chip(0, 0x8000, rom + rom),
        "bank_out_of_range": header(7, 0, 1, "BANK 40") + chip(40, 0x8000, rom),
        "header_past_file": header(0, 0, 1, "LONG", header_length=0x100000) + chip(0, 0x8000, rom),
        "length_under_size": header(0, 0, 1, "SHORT") + chip(0, 0x8000, rom, length=0x100),
        "load_outside": header(0, 0, 1, "AT C000") + chip(0, 0xC000, rom),
        "unsupported_type": header(1, 0, 1, "FREEZER") + chip(0, 0x8000, rom),
        "no_signature": b"C64 CARTRIDGF   " + header(0, 0, 1, "X")[16:] + chip(0, 0x8000, rom),
    }
    for name, data in hostile.items():
        write(out_dir, "hostile_" + name + ".crt", data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
