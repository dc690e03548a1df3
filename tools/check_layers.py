#!/usr/bin/env python3
"""Fails when an #include or a call breaks the layers of the source tree.

The layers run one way; each is a CMake library that links only those below
it and hands on only its own include path, so the build itself refuses an
include that runs upwards (the Layers.* probes in CMakeLists.txt show it):

    desktop/  headless/        the two programs (only desktop/ sees Qt and SDL)
         \\      /
           app/  -->  host/    the Emulator and its commands, over the host interfaces
            |
          media/               drive 8's services, the cartridge slot
            |
          files/               file formats
            |
          core/                the board: Machine, memory map, driver, wiring
         /  |  \\
    cpu/ vic/ sid/ cia/ cart/ drive/ <- input/   chips and peripherals (and the
                                                input matrix feeding CIA1)

This check keeps the same table for the sources (so that a wrong include is
named with its line) and looks for what the build can't see: below app/
nothing calls the host or the audio device, directly or through a hook: the
machine runs a frame and returns, and the application does the host's work
between frames. A hook here is a function pointer with a context
(`void (*name)(void* context, ...)`) or a std::function; the only one
allowed wires a chip to the machine itself (CIA2's port A selecting the
VIC-II's bank, bound in core/machine.cpp). Above the board, the application
and the programs reach the Machine only through functions (core/board.h,
core/driver.h, media/) and its input matrix: no field of it but `input` is
named there.

Usage: check_layers.py SOURCE_DIR [PROGRAM_THAT_MUST_NOT_LINK_QT...]
"""
import os
import re
import subprocess
import sys

CHIPS = {"cpu", "vic", "sid", "cia", "cart", "drive"}
ALLOWED = {
    "cpu": {"cpu"},  # the processor core knows only the bus it is given
    "vic": {"vic", "core"},
    "sid": {"sid", "core"},
    "cia": {"cia", "core"},
    "cart": {"cart", "core"},
    "drive": {"drive", "core", "cpu"},  # the drive runs its own 6502 on the core
    "input": {"input", "cia"},
    "core": {"core", "input"} | CHIPS,
    "host": {"host"},
    "files": {"files", "core", "input"} | CHIPS,
    "media": {"media", "files", "core", "input"} | CHIPS,
    "app": {"app", "media", "files", "core", "input", "host"} | CHIPS,
    "desktop": {"desktop", "app", "media", "files", "core", "input", "host"} | CHIPS,
    "headless": {"headless", "app", "media", "files", "core", "input", "host"} | CHIPS,
}
HOST_LIBRARIES = re.compile(r'#\s*include\s*<(Q[A-Za-z]*|SDL2?/|SDL[._])')
PROJECT_INCLUDE = re.compile(r'#\s*include\s*"([a-z_]+)/')

BELOW_APP = ("cpu", "vic", "sid", "cia", "cart", "drive", "input", "core", "files", "media")
# Calls through the Machine's host or audio device, or an audio output's device.
HOST_CALL = re.compile(r'\b(?:host|audio)\s*\.\s*[A-Z]\w*\s*\(|\bdevice\s*->\s*[A-Z]\w*\s*\(')
HOOK = re.compile(r'\(\s*\*\s*(\w+)\s*\)\s*\(\s*void\s*\*|std::function')
ALLOWED_HOOKS = {"portAWritten"}

OWNERS = ("app", "desktop", "headless")
# A field of the Emulator's machine named directly: e.machine.cpu, m->machine.drive.
BOARD_FIELD = re.compile(r'\bmachine\s*(?:\.|->)\s*(\w+)')
OPEN_FIELDS = {"input"}  # the input matrix the host's keys and controllers feed


def check_sources(root):
    problems = []
    for folder, allowed in ALLOWED.items():
        top = os.path.join(root, folder)
        for directory, _, names in os.walk(top):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, root)
                with open(path, encoding="utf-8") as source:
                    for number, line in enumerate(source, 1):
                        match = PROJECT_INCLUDE.match(line.strip())
                        if match and match.group(1) not in allowed:
                            problems.append(f"{relative}:{number}: {folder}/ may not include {match.group(1)}/")
                        if folder != "desktop" and HOST_LIBRARIES.match(line.strip()):
                            problems.append(f"{relative}:{number}: only desktop/ includes Qt or SDL")
                        if folder in OWNERS and not line.lstrip().startswith("#"):
                            code = line.split("//", 1)[0]
                            for field in BOARD_FIELD.findall(code):
                                if field not in OPEN_FIELDS:
                                    problems.append(f"{relative}:{number}: {folder}/ reaches into the machine's "
                                                    f"{field}: use a function of core/board.h or media/")
                        if folder in BELOW_APP:
                            code = line.split("//", 1)[0]
                            if HOST_CALL.search(code):
                                problems.append(f"{relative}:{number}: {folder}/ calls the host or the audio device")
                            hook = HOOK.search(code)
                            if hook and hook.group(0) != "std::function" and hook.group(1) in ALLOWED_HOOKS:
                                hook = None
                            if hook:
                                problems.append(f"{relative}:{number}: {folder}/ declares a hook the machine "
                                                "would call back")
    return problems


def check_programs(programs):
    problems = []
    for program in programs:
        linked = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
        if "libQt" in linked:
            problems.append(f"{program} links Qt")
    return problems


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    problems = check_sources(sys.argv[1]) + check_programs(sys.argv[2:])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
