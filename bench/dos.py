#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
"""The DOS benchmark: one run of KORVANEX.EXE against the floor, FLOOR.COM
(bench/dos_floor.S, the least DOS program that does the same observable
I/O), on a real DOS kernel: FreeDOS 1.2's kernel 2042 under
qemu-system-i386 -cpu 486.

Both programs run in one boot of one machine, each in the steady state of a
mailer's hook: KORVANEX.CFG there, the bulletins already written by an
earlier run, standard output to NUL. They run twice over, once with the
paths a board gives (C:\\BBS\\NEWS.ANS, C:\\BBS\\NEWS.ASC, run from C:\\BBS)
and once with relative ones (NEWS.ANS, NEWS.ASC, run from C:\\). For each
program and each form of the paths it measures:

  instructions   every instruction the processor runs from the int 21h
                 that EXECs the program to the instruction that the EXEC
                 returns to, the DOS kernel's and the BIOS's included: qemu
                 runs the whole boot one instruction to a block
                 (-singlestep), counting time in instructions (-icount
                 shift=0), with no block chained to another (-d nochain),
                 and the exec log is switched on for just that stretch
                 (MEASURE.COM, bench/dos_measure.S, asks for it through
                 COM3 and waits), so that each instruction run is one line
                 of it, and a rep instruction is one line per iteration.
                 The lines are split by where they run: loading is
                 everything before the program's first own instruction,
                 its own are those inside its 64 KiB segment, exit is
                 everything after its last own instruction (the call that
                 ends it), and DOS's work for its calls is the rest. The
                 median of three runs, the programs taking turns. The
                 floor's own count must repeat exactly; DOS's share varies
                 by a few per cent from run to run;
  int 21h calls  by function (AH), counted by MEASURE.COM's own int 21h
                 handler, which counts only the calls made from the
                 program's code segment, in one run; the floor's count
                 must be exactly the calls its source makes;
  file size      the bytes of the file;
  memory         the largest free block it needs to load and run, in
                 KiB rounded up: for KORVANEX.EXE what its MZ header asks
                 (the PSP, the image and the minimum allocation), for
                 FLOOR.COM what its link gives (the PSP, the file, the BSS
                 up to _end, and a stack of 256 bytes), each with the
                 environment block that DOS copies for it from the same
                 block first (its size read in the counted run). Each is
                 proven in a second boot by one run after LEAVE.COM
                 (tests/dos/leave_memory.S) has left the next program only
                 that much, which must write both bulletins anew and end
                 with ERRORLEVEL 0; KORVANEX.EXE is also run with 1 KiB
                 less, which DOS must refuse to load.

The bulletins of the two programs are checked equal, stamp aside, and so
is what they print. What it prints between the lines "--- MAINTAINING.md"
and "---" is the maintainer's page's section "The DOS benchmark", to paste
there. It exits with status 1 when KORVANEX.EXE is over a target: more than
RATIO_TARGET times the floor's instructions with either form of the paths,
more than CALL_BUDGET int 21h calls, or needing more than MEMORY_TARGET_KIB
KiB free.

Usage: bench/dos.py [--build DIR] [--exe KORVANEX.EXE]
  Builds the dos-i386 preset in a scratch directory, or takes the build in
  DIR: KORVANEX.EXE, FLOOR.COM, MEASURE.COM and LEAVE.COM come from it;
  --exe measures another KORVANEX.EXE against that floor.
"""

import argparse
import re
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

RATIO_TARGET = 1.50
CALL_BUDGET = 24
MEMORY_TARGET_KIB = 40
RUNS = 3

ROOT = Path(__file__).resolve().parent.parent
PACKAGES = ["g++-i686-linux-gnu", "cmake", "make", "mtools", "qemu-system-x86", "git"]
# The two forms of the bulletins' paths: the directory the programs run
# in, and KORVANEX.CFG there, in the form the first-run dialog writes.
PATH_FORMS = [
    ("C:\\BBS\\NEWS.ANS, C:\\BBS\\NEWS.ASC", "BBS", b"C:\\BBS\\NEWS.ANS\r\nC:\\BBS\\NEWS.ASC"),
    ("NEWS.ANS, NEWS.ASC", "", b"NEWS.ANS\r\nNEWS.ASC"),
]
PROGRAMS = [("KORVANEX.EXE", "K"), ("FLOOR.COM", "F")]
# The int 21h calls FLOOR.COM makes, by function, as bench/dos_floor.S
# makes them: a count of anything else is not the program's own.
FLOOR_CALLS = {0x2A: 1, 0x2C: 1, 0x3D: 1, 0x3F: 1, 0x3E: 3, 0x3C: 2, 0x40: 3, 0x4C: 1}
STAMP = re.compile(rb"[A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}")


def fail(reason):
    """Ends the benchmark with status 1 after one line naming the reason."""
    print(f"dos.py: {reason}", file=sys.stderr)
    sys.exit(1)


def helpers(command, *arguments):
    """Runs a bash command line with tools/helpers.sh sourced."""
    subprocess.run(["bash", "-c", f"source tools/helpers.sh && {command}", "dos.py", *arguments],
                   cwd=ROOT, check=True)


# --- The machine ---------------------------------------------------------
# FreeDOS through the DOS runner of the suite (tools/dos_runner.py), with a
# conversation of the benchmark's own beside it: MEASURE.COM's lines on a
# third serial port, COM3, each answered with one byte once qemu's monitor
# has run what on_line asks of it.

sys.path.insert(0, str(ROOT / "tools"))
import dos_runner  # noqa: E402  (the runner lies in tools/)

# The longest a boot may take, and the longest the machine may go without
# a word on COM3 while it is being measured.
BOOT_SECONDS = 600


def boot_freedos(work, c_drive, d_files, script, qemu_arguments, on_line):
    """Boots FreeDOS 1.2 (kernel 2042, -cpu 486, TCG) once in the new
    directory `work`, with the host directory `c_drive` as C: and
    `d_files` on D:, and runs the script's lines. Each line the machine
    writes to COM3 is handed to on_line(line, monitor), monitor being a
    function that runs one command of qemu's monitor; COM3 then receives
    one byte. Returns the runner's Boot; a Program that did not end with
    ERRORLEVEL 0 fails the benchmark."""
    work.mkdir()
    serial, monitor = work / "com3.sock", work / "monitor.sock"
    machine = dos_runner.FreeDos(kernel="2042", kvm=False, time_limit=BOOT_SECONDS, qemu_args=[
        "-chardev", f"socket,id=bench,path={serial},server=on,wait=off", "-serial", "chardev:bench",
        "-chardev", f"socket,id=benchmon,path={monitor},server=on,wait=off", "-mon", "chardev=benchmon",
        *qemu_arguments])
    try:
        machine.check()
    except dos_runner.Unavailable as why:
        fail(str(why))
    talk = Conversation(serial, monitor, on_line)
    talk.start()
    boot = machine.boot(c_drive, script, scratch=work, d_files=d_files)
    talk.done.set()
    talk.join()
    if talk.failure:
        fail(talk.failure)
    programs = [line.line for line in script if isinstance(line, dos_runner.Program)]
    for line, level in zip(programs, boot.levels):
        if level is None:
            fail(f"{line}: {boot.reason()}")
        if level != 0:
            fail(f"{line} ended with ERRORLEVEL {level}")
    return boot


class Conversation(threading.Thread):
    """The benchmark's side of COM3 and of qemu's monitor while a boot
    runs: ends when qemu closes COM3, and keeps the first failure."""

    def __init__(self, serial, monitor, on_line):
        super().__init__(daemon=True)
        self.paths, self.on_line, self.failure = (serial, monitor), on_line, None
        # Set once the boot has ended: a socket never opened is then none
        # to wait for.
        self.done = threading.Event()

    def run(self):
        try:
            serial, monitor = (self.connect(path) for path in self.paths)
            if serial is None or monitor is None:
                return
            read_prompt(monitor)

            def command(text):
                monitor.sendall(text.encode() + b"\n")
                read_prompt(monitor)

            pending = b""
            serial.settimeout(BOOT_SECONDS)
            while data := serial.recv(4096):
                pending += data
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    self.on_line(line.decode(), command)
                    serial.sendall(b"g")
        except (OSError, ValueError) as error:
            self.failure = f"the conversation with FreeDOS failed: {error}"

    def connect(self, path):
        """A connection to qemu's Unix socket `path` once qemu has made it,
        or None when the boot ended first."""
        while not self.done.is_set():
            try:
                connection = socket.socket(socket.AF_UNIX)
                connection.connect(str(path))
                return connection
            except OSError:
                self.done.wait(0.05)
        return None


def read_prompt(monitor):
    """Reads what qemu's monitor says, up to its next prompt."""
    said = b""
    while not said.endswith(b"(qemu) "):
        data = monitor.recv(4096)
        if not data:
            raise ValueError("qemu's monitor closed")
        said += data
    return said


# --- The measurement -----------------------------------------------------


def exec_windows(log, starts):
    """The instructions of each marked EXEC in the exec log `log`, in order:
    for each, the linear address of every instruction run, from the EXEC's
    int 21h (the first number of its marker line) up to the instruction it
    returns to (the second), which is not counted; `starts` maps each
    EXEC's address to that of its return."""
    windows, current, end = [], None, None
    with open(log, "rb") as lines:
        for line in lines:
            if not line.startswith(b"Trace "):
                continue
            pc = int(line[line.index(b"[") + 1:].split(b"/")[1], 16)
            if current is None:
                if pc in starts:
                    current, end = [], starts[pc]
                else:
                    continue
            if pc == end:
                windows.append(current)
                current = None
            else:
                current.append(pc)
    return windows


def split_window(window, segment):
    """The instructions of one EXEC window split by where they ran, for the
    program whose code segment (its PSP's) is `segment`."""
    low, high = segment * 16, segment * 16 + 0x10000
    own = [i for i, pc in enumerate(window) if low <= pc < high]
    if not own or window[own[0]] != low + 0x100:
        fail(f"the EXEC never reached {segment:04X}:0100, the program's entry")
    load, exit_ = own[0], len(window) - 1 - own[-1]
    return {"total": len(window), "load": load, "own": len(own),
            "dos": len(window) - load - len(own) - exit_, "exit": exit_}


def said(path):
    """The lines of a file the batch file wrote, none when there is none
    (the shell makes a redirection's file even when the IF fails)."""
    return path.read_text().splitlines() if path.exists() else []


def mz_need(exe):
    """The bytes of memory the MZ program `exe` needs as its header says:
    the PSP, its image and its header's minimum allocation."""
    last, pages, _, header, minimum = struct.unpack_from("<5H", exe, 2)
    image = pages * 512 - (512 - last if last else 0) - header * 16
    return 256 + image + minimum * 16


def floor_need(build):
    """The bytes of memory FLOOR.COM needs: its PSP, file and BSS, up to the
    link's _end, and a stack of 256 bytes."""
    for line in (build / "FLOOR.map").read_text().splitlines():
        fields = line.split()
        if fields[1:2] == ["_end"]:
            return int(fields[0], 16) + 256
    fail("FLOOR.map names no _end")


def kib(size):
    """`size` bytes in KiB, rounded up."""
    return (size + 1023) // 1024


def measuring_batch():
    """The DOS command lines of the measuring boot: for each form of the
    paths a first run of each program with its output kept, a counted run
    of each, then RUNS marked runs of each, taking turns."""
    Program = dos_runner.Program
    lines = ["C:"]
    for form, (_, directory, _) in enumerate(PATH_FORMS):
        lines.append(f"CD \\{directory}")
        for name, tag in PROGRAMS:
            lines += [Program(f"D:\\{name} >D:\\{tag}{form}.OUT"),
                      f"COPY /B NEWS.ANS D:\\{tag}{form}.ANS >NUL",
                      f"COPY /B NEWS.ASC D:\\{tag}{form}.ASC >NUL"]
        lines += [Program(f"D:\\MEASURE.COM C D:\\{name} D:\\{tag}{form}.CNT >NUL")
                  for name, tag in PROGRAMS]
        lines += [Program(f"D:\\MEASURE.COM I D:\\{name} >NUL")
                  for _ in range(RUNS) for name, _ in PROGRAMS]
    return lines


def memory_batch(needs):
    """The DOS command lines of the memory boot: each program run once in
    the KiB its need gives, and KORVANEX.EXE once more in 1 KiB less. Each
    run that wrote both bulletins anew and ended with ERRORLEVEL 0 leaves a
    line in D:\\MEMORY.TXT. LEAVE.COM stays resident, so the largest block
    comes first, and its own ERRORLEVEL must be 0, or the block is not the
    one asked for."""
    lines = ["C:", "CD \\BBS"]
    for name, tag, size, verdict in [("KORVANEX.EXE", "K", needs["K"], "RAN"),
                                     ("KORVANEX.EXE", "K", needs["K"] - 1, "LESS"),
                                     ("FLOOR.COM", "F", needs["F"], "RAN")]:
        lines += ["DEL NEWS.ANS", "DEL NEWS.ASC", dos_runner.Program(f"D:\\LEAVE.COM {size}"),
                  f"D:\\{name} >NUL",
                  "IF NOT ERRORLEVEL 1 IF EXIST NEWS.ANS IF EXIST NEWS.ASC"
                  f" ECHO {tag} {verdict}>>D:\\MEMORY.TXT"]
    return lines


def same_but_stamp(mine, floor, what):
    """Fails unless the two files hold the same bytes but for a stamp at
    the same place, and the floor's is a stamp."""
    a, b = STAMP.search(mine), STAMP.search(floor)
    if not a or not b or a.start() != b.start() or \
            mine[:a.start()] + mine[a.end():] != floor[:b.start()] + floor[b.end():]:
        fail(f"FLOOR.COM's {what} is not KORVANEX.EXE's, stamp aside")


def calls_by_function(counts):
    """The calls of one counted run, "3Ch 2, 40h 3", by function."""
    return ", ".join(f"{function:02X}h {count}" for function, count in enumerate(counts) if count)


def commit_line():
    """The commit measured, with a note when the working tree differs."""
    try:
        commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=ROOT, check=True,
                                capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "no commit (not a git checkout)"
    changed = subprocess.run(["git", "status", "--porcelain", "--untracked-files=no"],
                             cwd=ROOT, capture_output=True, text=True).stdout.strip()
    return f"commit `{commit}`" + (" with uncommitted changes" if changed else "")


def qemu_version():
    """qemu's version, "7.2.22"."""
    said = subprocess.run(["qemu-system-i386", "--version"], capture_output=True, text=True).stdout
    return said.split()[3] if said.startswith("QEMU emulator version") else "of unknown version"


def main():
    parser = argparse.ArgumentParser(description="The DOS benchmark: KORVANEX.EXE against FLOOR.COM.")
    parser.add_argument("--exe", type=Path, help="another KORVANEX.EXE to measure")
    parser.add_argument("--build", type=Path, help="a dos-i386 build to take the programs from")
    options = parser.parse_args()
    helpers('need_packages "$@"', *PACKAGES)
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        build = options.build.resolve() if options.build else scratch / "build"
        if not options.build:
            helpers('scratch_build dos-i386 "$1" korvanex dos_FLOOR dos_MEASURE dos_LEAVE', str(build))
        exe = (options.exe or build / "KORVANEX.EXE").read_bytes()
        programs = {"K": exe, "F": (build / "FLOOR.COM").read_bytes()}
        measured = scratch / "measured"
        drive_d = boot_with_programs(measured, build, exe, measuring_batch(), MEASURING_QEMU)
        windows = exec_windows(measured / "machine" / "exec.log", starts)
        if len(windows) != len(PATH_FORMS) * RUNS * len(PROGRAMS):
            fail(f"the exec log holds {len(windows)} EXECs, not {len(PATH_FORMS) * RUNS * len(PROGRAMS)}")
        # The environment block DOS copies for a program comes out of the
        # same free memory, before the program is loaded.
        environment = {tag: struct.unpack_from("<H", (drive_d / f"{tag}0.CNT").read_bytes(), 514)[0] * 16
                       for _, tag in PROGRAMS}
        needs = {"K": mz_need(exe) + environment["K"], "F": floor_need(build) + environment["F"]}
        memory_d = boot_with_programs(scratch / "memory", build, exe,
                                      memory_batch({tag: kib(need) for tag, need in needs.items()}), [])
        memory = set(said(memory_d / "MEMORY.TXT"))
        report(programs, needs, environment, memory, windows, drive_d)


# qemu for the measuring boot: one instruction a block, time counted in
# instructions, no block chained to the next, an exec log that on_line
# switches on and off.
MEASURING_QEMU = ["-singlestep", "-icount", "shift=0", "-d", "nochain", "-D", "exec.log"]
# The EXECs marked so far: the address of each EXEC's int 21h, and that
# of the instruction it returns to.
starts = {}


def on_line(line, monitor):
    """Switches the exec log on at MEASURE.COM's marker line and off at its
    end."""
    words = line.split()
    if words[:1] == ["EXEC"]:
        starts[int(words[1], 16)] = int(words[2], 16)
        monitor("log exec,nochain")
    elif words == ["RETURNED"]:
        monitor("log nochain")
    else:
        raise ValueError(f"MEASURE.COM said {line!r}")


def boot_with_programs(work, build, exe, lines, qemu_arguments):
    """One boot in the new directory `work` that runs `lines`: drive C:
    holds both forms of KORVANEX.CFG, D: the programs. Returns D: as the
    boot left it."""
    drive_c = work / "c"
    (drive_c / "BBS").mkdir(parents=True)
    for _, directory, config in PATH_FORMS:
        (drive_c / directory / "KORVANEX.CFG").write_bytes(config)
    d_files = {"KORVANEX.EXE": exe, **{name: build / name for name in ("FLOOR.COM", "MEASURE.COM", "LEAVE.COM")}}
    return boot_freedos(work / "machine", drive_c, d_files, lines, qemu_arguments, on_line).d_drive


def report(programs, needs, environment, memory, windows, drive_d):
    """Prints the table and the verdict, and ends with status 1 over a
    target."""
    over = []
    print("--- MAINTAINING.md")
    print("## The DOS benchmark")
    print()
    print(f"Measured at {commit_line()} on FreeDOS 1.2 (kernel 2042) under qemu {qemu_version()}"
          " (`-cpu 486`), by `bench/dos.py`, which states the method; the instructions are"
          f" the median of {RUNS} runs, in the steady state (the bulletins already there,"
          " standard output to NUL):")
    print()
    print("| Paths | Measure | KORVANEX.EXE | floor | Ratio |")
    print("|---|---|---:|---:|---:|")
    for form, (paths, _, _) in enumerate(PATH_FORMS):
        counts, parts = {}, {}
        for index, (name, tag) in enumerate(PROGRAMS):
            same_but_stamp(*((drive_d / f"{t}{form}.ANS").read_bytes() for t in "KF"),
                           "colour bulletin")
            same_but_stamp(*((drive_d / f"{t}{form}.ASC").read_bytes() for t in "KF"),
                           "ASCII bulletin")
            if (drive_d / f"K{form}.OUT").read_bytes() != (drive_d / f"F{form}.OUT").read_bytes():
                fail("FLOOR.COM prints other bytes than KORVANEX.EXE")
            counted = (drive_d / f"{tag}{form}.CNT").read_bytes()
            counts[tag] = struct.unpack_from("<256H", counted)
            if tag == "F" and {f: n for f, n in enumerate(counts[tag]) if n} != FLOOR_CALLS:
                fail(f"MEASURE.COM counted FLOOR.COM's calls as {calls_by_function(counts[tag])}")
            segment, = struct.unpack_from("<H", counted, 512)
            mine = windows[form * RUNS * len(PROGRAMS) + index::len(PROGRAMS)][:RUNS]
            runs = [split_window(window, segment) for window in mine]
            # The floor's own code takes one path whatever the time: its
            # count must repeat exactly, or the log missed or added lines.
            if tag == "F" and len({run["own"] for run in runs}) != 1:
                fail(f"FLOOR.COM's own instructions differ from run to run: {[run['own'] for run in runs]}")
            parts[tag] = {key: statistics.median(run[key] for run in runs) for key in runs[0]}
        k, f = parts["K"], parts["F"]
        ratio = k["total"] / f["total"]
        mark = ""
        if ratio > RATIO_TARGET:
            mark = f" (over {RATIO_TARGET:.2f})"
            over.append(f"{ratio:.2f} times the floor's instructions with the paths {paths}")
        rows = [("instructions, EXEC to return", "total", f"**{ratio:.2f}**{mark}"),
                ("of which: loading the file", "load", None),
                ("of which: the program's own", "own", ""),
                ("of which: DOS's work for its calls", "dos", None),
                ("of which: exit", "exit", None)]
        for measure, key, shown in rows:
            if shown is None:
                shown = f"{k[key] / f[key]:.2f}"
            print(f"| {paths} | {measure} | {k[key]:,.0f} | {f[key]:,.0f} | {shown} |")
        k_calls, f_calls = sum(counts["K"]), sum(counts["F"])
        mark = ""
        if k_calls > CALL_BUDGET:
            mark = f" (over {CALL_BUDGET})"
            over.append(f"{k_calls} int 21h calls with the paths {paths}")
        print(f"| {paths} | int 21h calls | {k_calls} | {f_calls} | {k_calls / f_calls:.2f}{mark} |")
        print(f"| {paths} | int 21h calls by function | {calls_by_function(counts['K'])}"
              f" | {calls_by_function(counts['F'])} | |")
    print(f"| | file size | {len(programs['K']):,} B | {len(programs['F']):,} B | |")
    shown = {}
    for name, tag in PROGRAMS:
        size = kib(needs[tag])
        ran = f"{tag} RAN" in memory
        shown[tag] = (f"{needs[tag]:,} B ({environment[tag]} B of it the environment): {size} KiB,"
                      f" {'ran' if ran else 'did not run'} at it")
        if not ran:
            over.append(f"{name} did not run in the {size} KiB its need gives")
    size = kib(needs["K"])
    if "K LESS" in memory:
        shown["K"] += f", ran at {size - 1} KiB too"
        over.append(f"KORVANEX.EXE ran in {size - 1} KiB, below the need its header gives")
    else:
        shown["K"] += f", refused at {size - 1} KiB"
    mark = ""
    if size > MEMORY_TARGET_KIB:
        mark = f" (over {MEMORY_TARGET_KIB} KiB)"
        over.append(f"KORVANEX.EXE needs {size} KiB free")
    print(f"| | free memory it needs | {shown['K']}{mark} | {shown['F']} | |")
    print("---")
    print()
    if over:
        print(f"Over the targets ({RATIO_TARGET:.2f} times the floor's instructions,"
              f" {CALL_BUDGET} int 21h calls, {MEMORY_TARGET_KIB} KiB free): " + "; ".join(over) + ".",
              file=sys.stderr)
        sys.exit(1)
    print(f"Within the targets: at most {RATIO_TARGET:.2f} times the floor's instructions,"
          f" {CALL_BUDGET} int 21h calls, and a run in {MEMORY_TARGET_KIB} KiB free.")


if __name__ == "__main__":
    main()
