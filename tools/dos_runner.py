#!/usr/bin/python3 -I
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
"""Runs a DOS program as if it were a program of this machine.

The current directory is drive C:, the arguments are the program's, its
standard input and output are this program's, and this program exits with
the program's ERRORLEVEL. It is the emulator of the DOS row of
tools/targets.txt, so the test suite starts KORVANEX.EXE through it, under
one of two machines:

  tools/dos_runner.py --emulator dosbox <program.exe> [argument]...
  tools/dos_runner.py --emulator freedos [--kernel 2042|2040] <program.exe> [argument]...
  tools/dos_runner.py --emulator dosbox|freedos [--kernel ...] --available
      status 0 when a run can be made here

When a run cannot be made here, it ends with status 125 and one line on
standard error; a wrong knob or usage ends it with status 2. Nothing but
the program's own output reaches standard output, and nothing but this
program's one line reaches standard error.

DOSBox runs headless (SDL's dummy video driver) from a configuration made
for the run; drive C: is the current directory itself. FreeDOS runs under
qemu-system-i386, a real DOS kernel: its files are those of
$KORVANEX_FREEDOS, else of shared/freedos beside the checkout, checked
against their SHA256SUMS. The machine boots a copy of the FreeDOS boot
floppy as drive A:, with NANSI.SYS as its console driver, no wait for F5
or F8 and no date or time prompt. $KORVANEX_FREEDOS_KERNEL, or --kernel,
picks the kernel and shell: 2042 (the default: FreeDOS 1.2's kernel and
FreeCOM 0.84-pre2, copied onto the floppy) or 2040 (the floppy's own kernel
and FreeCOM 0.82pl3). Under FreeDOS, drive C: is a FAT hard disk made from
the current directory with mtools, each name as DOS sees it: a valid 8.3
name in capitals, a longer one under an alias of DOSBox's kind
(NEWSBU~1.ANS). After the run the directory is made to match C: again: a
file DOS changed gets DOS's bytes under its own host name, one DOS deleted
is deleted, one DOS created appears by its DOS name. What mtools cannot
hold (a FIFO, a socket, a symbolic link) and a file this user may not read
stay as they are and are not on C:; a file this user may not write is
read-only there.

Drive D: is the run's own: the program, the batch file that runs it, the
input and the output. Standard input reaches the program as a file
redirected with "<": a character device (/dev/zero, a terminal) as DOS's
NUL, a closed one as an empty file; with $KORVANEX_DOS_INPUT=console it is
not redirected, and the program reads the keys that the program of
$KORVANEX_DOS_FIRST (the DOS build's KEYS.COM) typed. The batch file
writes the ERRORLEVEL to a file of D:, a decimal digit at a time with
"IF ERRORLEVEL" (which holds for that level and every one above it), the
same way under both machines.

The knobs, environment variables:
  KORVANEX_DOS_FIRST=<program> [args]  a DOS program of this machine and its
                                 arguments, run first in the same session
                                 (the DOS build's FAULTS.COM, KEYS.COM,
                                 HOLD.COM, LEAVE.COM)
  KORVANEX_DOS_BEFORE=<lines>    DOS command lines run on C: before the
                                 first program, one a line
  KORVANEX_DOS_AFTER=<lines>     DOS command lines run after the program,
                                 once its ERRORLEVEL is saved, in the same
                                 session; under FreeDOS ATTRIB and SHARE are
                                 in the PATH for both
  KORVANEX_DOS_FLOPPY=<image>    a floppy image (a FAT file system of a
                                 floppy's size): DOSBox's own FAT driver
                                 mounts it as A:; under FreeDOS it is used
                                 in place as B:, the second floppy drive
                                 (A: is the boot floppy)
  KORVANEX_DOS_FILE_SIZE_LIMIT=<bytes>  the largest file DOSBox may write: a
                                 write past it then fails instead of
                                 killing DOSBox; FreeDOS on qemu cannot give
                                 one, and the run ends with status 125
FreeDOS's alone, what only a real machine has:
  KORVANEX_DOS_DRIVE_B=empty     B: a 1.44 MB drive with no disk in it
  KORVANEX_DOS_DRIVE_B=readonly  B: a blank 1.44 MB floppy, write-protected
  KORVANEX_DOS_DRIVE_B=none      one floppy drive: B: is DOS's phantom
                                 second letter of A:
    (unset: no second drive, as "none", unless $KORVANEX_DOS_FLOPPY)
  KORVANEX_DOS_SHARE=1           FreeDOS's SHARE is loaded before the run
  KORVANEX_DOS_SERIAL=<file>     what goes out of the first serial port
                                 (COM1, AUX) is written to that file; else
                                 to one of the run's: the port is there
                                 either way, as the parallel port (LPT1,
                                 PRN) is
  KORVANEX_DOS_SCREEN=<file>     the 80x25 text screen once the program has
                                 ended, its 4000 bytes of video memory (a
                                 character and an attribute a cell)

The screen is taken while the batch file waits in a small program that
writes a byte to qemu's debug console (an I/O port DOS knows nothing of)
and then waits for a key: this program sees the byte, saves the video
memory through qemu's monitor and presses Enter. The machine has two
serial ports (COM1 and COM2, the second's output thrown away) and a
parallel port. The batch file ends the machine through qemu's
isa-debug-exit port once DOS's buffers are written. qemu uses KVM where the
user may open /dev/kvm and the processor has hardware virtualization (VMX
or SVM: a /dev/kvm without it does not boot the floppy), else TCG; it is
given at most 50 s, and runs in this program's process group, so that a
caller that kills the group kills it too. qemu's own messages go to a log,
whose first line ends the message of a run that brought no ERRORLEVEL back.

Python 3 rather than a shell: it prints no warning of a locale it cannot
load, and the tests give the program such locales; it runs isolated (-I),
so no PYTHON* variable of the caller's changes what it does or prints.

Use from Python: the machines are FreeDos and DosBox, each with a boot()
that runs a script of DOS command lines in one session and brings back
the ERRORLEVEL of each Program line, D:'s files and qemu's log:

    import sys; sys.path.insert(0, "tools")
    import dos_runner, tempfile
    machine = dos_runner.FreeDos(kernel="2042", kvm=False,
                                 qemu_args=["-icount", "shift=0", "-d", "exec,nochain",
                                            "-D", "/tmp/trace.log"],
                                 time_limit=600)
    machine.check()              # raises Unavailable (with the reason) when it cannot run here
    with tempfile.TemporaryDirectory() as scratch:
        boot = machine.boot("board", [           # "board" becomes C:, and is mirrored back
            "C:", "CD \\BBS",
            dos_runner.Program("D:\\FLOOR.COM >NUL"),
            dos_runner.Program("D:\\KORVANEX.EXE >NUL"),
        ], scratch=scratch, d_files={"FLOOR.COM": "build/FLOOR.COM",
                                     "KORVANEX.EXE": "build/dos-i386/KORVANEX.EXE"})
        boot.levels        # [0, 0]: one a Program, None where none was saved
        boot.d_drive       # D:'s files after the run (a directory of the scratch)
        boot.qemu_log      # qemu's own messages (stdout and stderr)
        boot.reason()      # the line that says why a level is missing

A script's plain lines are DOS command lines as they are (str lines are
encoded as file names are; give bytes for exact bytes); a Program is a
command line whose ERRORLEVEL is saved after it; a Screen (FreeDOS only)
saves the text screen to a file at that point. Everything the boot makes
lies in the scratch directory, which the caller owns and removes; qemu
runs there, so a file named in qemu_args (-D) wants an absolute path.
"""

from __future__ import annotations

import dataclasses
import hashlib
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
from pathlib import Path
from typing import Iterable, Mapping, Sequence, Union

# The seconds qemu is given, and the seconds between its TERM and its KILL.
TIME_LIMIT = 50
KILL_AFTER = 5


class Unavailable(Exception):
    """A run cannot be made on this machine (status 125)."""


class RunnerError(Exception):
    """A wrong knob or usage, or a run that could not be set up (status 2)."""


class UsageError(RunnerError):
    """The command line is not this program's (status 2, the usage alone)."""


@dataclasses.dataclass(frozen=True)
class Program:
    """A DOS command line whose ERRORLEVEL the boot brings back."""

    line: Union[str, bytes]


@dataclasses.dataclass(frozen=True)
class Screen:
    """A pause in which the 80x25 text screen is saved to `path` (FreeDOS)."""

    path: Union[str, os.PathLike]


Line = Union[str, bytes, Program, Screen]


@dataclasses.dataclass
class Boot:
    """What one boot brought back."""

    # The ERRORLEVEL of each Program of the script, in order; None for one
    # the session never saved.
    levels: list
    # D:'s files after the run.
    d_drive: Path
    # The emulator's exit status, and whether it was stopped at its limit.
    machine_status: int
    timed_out: bool
    # Whether the host directory was made to match C: again, whole.
    mirrored: bool = True
    # qemu's own messages, under FreeDOS.
    qemu_log: Union[Path, None] = None
    # Which machine, in the words of a message ("DOSBox", "FreeDOS").
    machine: str = ""
    time_limit: int = TIME_LIMIT

    def reason(self) -> str:
        """Why a Program's level is missing: the machine ran it to no end."""
        if self.qemu_log is None:
            return f"{self.machine} ran no program"
        if self.timed_out:
            return f"{self.machine} ran no program to its end within {self.time_limit} s"
        try:
            with open(self.qemu_log, "rb") as log:
                why = log.readline().rstrip(b"\n").decode(errors="replace")
        except OSError:
            why = ""
        return f"{self.machine} ran no program ({why or f'qemu ended with status {self.machine_status}'})"


def dos_bytes(line: Union[str, bytes]) -> bytes:
    """A DOS command line as bytes: str as file names are encoded."""
    return line if isinstance(line, bytes) else os.fsencode(line)


def split_lines(text: bytes) -> list:
    """The lines of a knob that holds DOS command lines, one a line."""
    return text.split(b"\n") if text else []


def errorlevel_lines(number: int) -> list:
    """Batch lines that write the ERRORLEVEL to D:\\LEVEL<number>.TXT.

    A digit at a time, each the highest for which "IF ERRORLEVEL" holds: a
    few lines, where a line for each level would take FreeCOM most of a
    second. A level past 255 is never asked, as FreeCOM takes it modulo
    256; GOTO, not FOR, which DOSBox's shell does not have.
    """

    def highest(prefix: str, digits: range, suffix: str) -> list:
        return [f"IF ERRORLEVEL %{prefix}%{d}{suffix} SET T={d}" for d in digits]

    lines = ["SET H=", "IF ERRORLEVEL 100 SET H=1", "IF ERRORLEVEL 200 SET H=2", "SET T=0"]
    lines += highest("H", range(1, 6), "0")
    lines += [f"IF %H%.==2. GOTO T{number}"]
    lines += highest("H", range(6, 10), "0")
    lines += [f":T{number}", "SET H=%H%%T%", "IF %H%.==0. SET H=", "SET T=0"]
    lines += highest("H", range(1, 6), "")
    lines += [f"IF %H%.==25. GOTO U{number}"]
    lines += highest("H", range(6, 10), "")
    lines += [f":U{number}", f"ECHO %H%%T% >D:\\LEVEL{number}.TXT", "SET H=", "SET T="]
    return [line.encode() for line in lines]


def batch_file(prologue: Sequence[bytes], script: Iterable[Line], epilogue: Sequence[bytes]):
    """The batch file of a script: its bytes, its Screens in order, and how
    many Programs it saves the ERRORLEVEL of."""
    lines = list(prologue)
    screens = []
    programs = 0
    for item in script:
        if isinstance(item, Program):
            programs += 1
            lines.append(dos_bytes(item.line))
            lines += errorlevel_lines(programs)
        elif isinstance(item, Screen):
            screens.append(item.path)
            lines.append(b"D:\\SCREEN.COM")
        else:
            lines.append(dos_bytes(item))
    lines += epilogue
    return b"".join(line + b"\r\n" for line in lines), screens, programs


def saved_levels(d_drive: Path, programs: int) -> list:
    """The ERRORLEVELs the batch file saved on D:, None where it saved none."""
    levels = []
    for number in range(1, programs + 1):
        try:
            digits = bytes(c for c in (d_drive / f"LEVEL{number}.TXT").read_bytes() if 0x30 <= c <= 0x39)
        except OSError:
            digits = b""
        levels.append(int(digits) if digits else None)
    return levels


def put_files(d_drive: Path, files: Mapping) -> None:
    """Puts each file on D: by its DOS name: bytes as they are, else a copy
    of the host file the value names."""
    for name, what in files.items():
        target = d_drive / name
        if isinstance(what, bytes):
            target.write_bytes(what)
        else:
            shutil.copyfile(what, target)


# --- Drive C: as DOS sees the host directory --------------------------------

# The characters DOS allows in a name, beside the dot between its parts.
DOS_NAME_CHARACTERS = frozenset(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&'()@^_`{}~-")
DEVICE_NAMES = frozenset(
    [b"CON", b"AUX", b"PRN", b"NUL", b"CLOCK$"] + [b"COM%d" % n for n in range(1, 5)]
    + [b"LPT%d" % n for n in range(1, 4)])


def is_dos_name(name: bytes) -> bool:
    """True when `name`, in capitals, is a name DOS holds as it is: at most
    eight characters, a dot and three, of those DOS allows, and no device's
    name."""
    if name.startswith(b".") or name.endswith(b".") or name.count(b".") > 1:
        return False
    if any(c not in DOS_NAME_CHARACTERS for c in name.replace(b".", b"")):
        return False
    base, _, ext = name.partition(b".")
    return base not in DEVICE_NAMES and 1 <= len(base) <= 8 and len(ext) <= 3


def dos_alias(name: bytes, number: int) -> bytes:
    """DOS's alias `number` for the host name `name` that DOS cannot hold:
    its first characters that DOS allows, "~" and the number, and the first
    three of its extension."""
    upper = name.upper()
    stem, dot, ext = upper.rpartition(b".")
    if not dot:
        stem, ext = upper, b""
    if not stem:
        stem, ext = ext, b""
    stem = bytes(c for c in stem if c in DOS_NAME_CHARACTERS) or b"_"
    ext = bytes(c for c in ext if c in DOS_NAME_CHARACTERS)[:3]
    tail = b"~%d" % number
    return stem[:8 - len(tail)] + tail + (b"." + ext if ext else b"")


def glob_order(name: bytes):
    """The order a shell's "*", ".[!.]*" and "..?*" give the names in."""
    return (name.startswith(b".") + name.startswith(b".."), name)


@dataclasses.dataclass
class Entry:
    """A file or directory of the host directory, and its place on C:."""

    host: bytes
    directory: bool
    # Whether it is on C: (a file this user may not read is not).
    staged: bool = False
    # A directory's entries, by their DOS names.
    entries: dict = dataclasses.field(default_factory=dict)


def dos_entries(directory: bytes) -> dict:
    """The files and directories of the host directory by their names on
    C:: names DOS holds first, in the order of a shell's globbing, then
    aliases for the rest, each the first number free. Anything else
    (symbolic links, FIFOs, devices) is passed over."""
    try:
        names = sorted(os.listdir(directory), key=glob_order)
    except OSError:
        return {}
    held = []
    for name in names:
        path = os.path.join(directory, name)
        try:
            mode = os.lstat(path).st_mode
        except OSError:
            continue
        if stat.S_ISREG(mode) or stat.S_ISDIR(mode):
            held.append((name, Entry(path, stat.S_ISDIR(mode))))
    named = {}
    for name, entry in held:
        dos = name.upper()
        if is_dos_name(dos) and dos not in named:
            named[dos] = entry
    kept = {id(entry) for entry in named.values()}
    for name, entry in held:
        if id(entry) in kept:
            continue
        number = 1
        while dos_alias(name, number) in named:
            number += 1
        named[dos_alias(name, number)] = entry
    return named


def writable(path: bytes) -> bool:
    """True when this user may write the file."""
    if os.access in os.supports_effective_ids:
        return os.access(path, os.W_OK, effective_ids=True)
    return os.access(path, os.W_OK)


def stage(entries: dict, stage_dir: bytes, on_c: bytes, read_only: list) -> None:
    """Copies the entries into the staging directory by their DOS names; a
    file this user may not write is listed in `read_only` by its path on
    C:. A file this user may not read is not staged."""
    for dos, entry in entries.items():
        target = os.path.join(stage_dir, dos)
        if entry.directory:
            try:
                os.mkdir(target)
            except OSError:
                continue
            entry.staged = True
            entry.entries = dos_entries(entry.host)
            stage(entry.entries, target, on_c + b"/" + dos, read_only)
        else:
            try:
                shutil.copy2(entry.host, target)
            except OSError:
                continue
            entry.staged = True
            if not writable(entry.host):
                read_only.append(on_c + b"/" + dos)


def copy_tree(source: bytes, target: bytes) -> None:
    """Copies a file or a directory with all it holds."""
    if os.path.isdir(source):
        os.mkdir(target)
        for name in os.listdir(source):
            copy_tree(os.path.join(source, name), os.path.join(target, name))
    else:
        shutil.copyfile(source, target)


def same_bytes(one: bytes, other: bytes) -> bool:
    """True when the two files hold the same bytes."""
    with open(one, "rb") as a, open(other, "rb") as b:
        return a.read() == b.read()


def restore(entries: dict, host_dir: bytes, stage_dir: bytes, back_dir: bytes) -> bool:
    """Makes the host directory what C: holds as `back_dir`: each entry
    that was on C: gets its bytes again, or goes when DOS deleted it, and
    what DOS created appears. False when an entry cannot be made so."""
    restored = True
    for dos, entry in entries.items():
        restored &= restore_entry(entry, os.path.join(stage_dir, dos), os.path.join(back_dir, dos))
    return new_entries(host_dir, entries, back_dir) and restored


def restore_entry(entry: Entry, staged: bytes, back: bytes) -> bool:
    """Makes the host entry, staged as `staged`, what C: holds as `back`: the
    same bytes, or nothing when DOS deleted it. An entry that was never on
    C: is left alone, and so is a directory DOS deleted that holds one."""
    if not entry.staged:
        return True
    if entry.directory:
        if os.path.isdir(back):
            return restore(entry.entries, entry.host, staged, back)
        emptied = True
        for dos, inner in entry.entries.items():
            emptied &= restore_entry(inner, os.path.join(staged, dos), os.path.join(back, dos))
        if not emptied:
            return False
        try:
            os.rmdir(entry.host)
        except OSError:
            pass
    else:
        if os.path.isfile(back):
            if same_bytes(staged, back):
                return True
            try:
                shutil.copyfile(back, entry.host)
            except OSError:
                return False
            return True
        try:
            os.remove(entry.host)
        except FileNotFoundError:
            pass
        except OSError:
            return False
    if os.path.exists(back) and not os.path.exists(entry.host):
        try:
            copy_tree(back, entry.host)
        except OSError:
            return False
    return True


def new_entries(host_dir: bytes, entries: dict, back_dir: bytes) -> bool:
    """Copies into the host directory what DOS created in `back_dir`, by
    the names DOS gave it; a host entry of such a name that was never on C:
    is left alone. False when one cannot be copied."""
    try:
        names = sorted(name for name in os.listdir(back_dir) if not name.startswith(b"."))
    except OSError:
        return True
    created = True
    for name in names:
        known = entries.get(name)
        host = os.path.join(host_dir, name)
        if (known is None or not known.staged) and not os.path.lexists(host):
            try:
                copy_tree(os.path.join(back_dir, name), host)
            except OSError:
                created = False
    return created


def disk_kib(directory: Path) -> int:
    """What the directory takes of the disk, in KiB, as du -sk counts it."""
    blocks = os.lstat(directory).st_blocks
    for root, dirs, files in os.walk(directory):
        for name in dirs + files:
            blocks += os.lstat(os.path.join(root, name)).st_blocks
    return (blocks + 1) // 2


def make_disk(tools: Mtools, image: str, kib: int) -> None:
    """Makes `image` a hard disk of at least `kib` KiB, 16 heads and 63
    sectors a track, with one primary partition over all of it, formatted
    FAT16 with clusters of the fewest sectors that FAT16 allows."""
    cylinders = (kib * 2 + 1007) // 1008
    total = cylinders * 1008
    part = total - 63
    last = total - 1
    cyl, head, sector = last // 1008, last // 63 % 16, last % 63 + 1
    if cyl > 1023:
        cyl, head, sector = 1023, 15, 63
    kind = 4 if part < 65536 else 6
    cluster = 1
    while part // cluster > 65500:
        cluster *= 2
    entry = bytes([0, 1, 1, 0, kind, head, sector | (cyl >> 8 & 3) << 6, cyl & 255])
    entry += (63).to_bytes(4, "little") + part.to_bytes(4, "little")
    with open(tools.own / image, "wb") as disk:
        disk.truncate(total * 512)
        disk.seek(446)
        disk.write(entry + bytes(48) + b"\x55\xaa")
    tools.run("mformat", "-i", f"{image}@@32256", "-T", str(part), "-h", "16", "-s", "63",
              "-H", "63", "-c", str(cluster), "::")


# --- The machines -----------------------------------------------------------

# The end of a FreeDOS run: DOS's buffers written (int 21h AH=0Dh), then a
# byte to qemu's isa-debug-exit port 0F4h, which ends qemu.
EXIT_COM = bytes([180, 13, 205, 33, 176, 0, 230, 244, 235, 254])
# The pause for the screen: empties the keyboard buffer, writes "S" to port
# 4E9h (qemu's debug console, which DOS knows nothing of), and waits for a
# key.
SCREEN_COM = bytes([180, 1, 205, 22, 116, 6, 180, 0, 205, 22, 235, 244,
                    186, 233, 4, 176, 83, 238, 180, 0, 205, 22, 184, 0, 76, 205, 33])

KERNELS = ("2042", "2040")
DRIVE_B = ("", "empty", "readonly", "none")


def default_freedos_files() -> Path:
    """shared/freedos beside the checkout this program lies in."""
    return Path(os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                             "shared", "freedos")))


def need_commands(commands: Sequence[str], packages: str) -> None:
    """Raises Unavailable unless every command is on the PATH."""
    for command in commands:
        if shutil.which(command) is None:
            raise Unavailable(f"no {command} on this machine ({packages})")


class FreeDos:
    """FreeDOS under qemu-system-i386: the boot floppy as A: with the
    kernel picked, the host directory as the hard disk C:, D: the run's.

    kernel       "2042" (FreeDOS 1.2's, with FreeCOM 0.84-pre2) or "2040"
    files        the FreeDOS files: $KORVANEX_FREEDOS, else shared/freedos
                 beside the checkout
    drive_b      "", "empty", "readonly" or "none", as KORVANEX_DOS_DRIVE_B
    floppy       a floppy image used in place as B:
    serial       the file COM1's output goes to
    share        load SHARE before the script
    cpu, memory_mb, kvm   qemu's processor, its memory, and KVM (None: where
                 this machine has it; False: TCG alone, as -icount needs)
    qemu_args    more arguments for qemu, after the machine's own (a later
                 -cpu wins)
    time_limit   the seconds qemu is given
    """

    name = "FreeDOS"

    def __init__(self, kernel: str = "2042", files=None, *, drive_b: str = "", floppy=None,
                 serial=None, share: bool = False, cpu: str = "486", memory_mb: int = 16,
                 kvm=None, qemu_args: Sequence[str] = (), time_limit: int = TIME_LIMIT):
        if kernel not in KERNELS:
            raise RunnerError(f"KORVANEX_FREEDOS_KERNEL is 2042 or 2040, not {kernel}")
        if drive_b not in DRIVE_B:
            raise RunnerError(f"KORVANEX_DOS_DRIVE_B is empty, readonly or none, not {drive_b}")
        if floppy and drive_b:
            raise RunnerError("KORVANEX_DOS_FLOPPY and KORVANEX_DOS_DRIVE_B both name drive B:")
        if floppy and not os.path.isfile(floppy):
            raise RunnerError(f"no floppy image {floppy}")
        self.kernel = kernel
        self.files = Path(files) if files else default_freedos_files()
        self.drive_b = drive_b
        self.floppy = os.path.abspath(floppy) if floppy else None
        self.serial = os.path.abspath(serial) if serial else None
        self.share = share
        self.cpu = cpu
        self.memory_mb = memory_mb
        self.kvm = kvm
        self.qemu_args = list(qemu_args)
        self.time_limit = time_limit

    def needed(self) -> list:
        """The FreeDOS files this kernel's run takes."""
        own = ["fd12/KERNEL.SYS", "fd12/COMMAND.COM", "fd12/NANSI.SYS"] if self.kernel == "2042" \
            else ["boot-2040/NANSI.SYS"]
        return ["boot-2040/freedos.boot.disk.1.4MB.img", *own, "fd12/ATTRIB.COM", "fd12/SHARE.COM"]

    def check(self) -> None:
        """Raises Unavailable unless a run can be made here: the FreeDOS
        files, each as SHA256SUMS pins it, qemu and mtools."""
        needed = self.needed()
        missing = next((f for f in ["SHA256SUMS", *needed] if not (self.files / f).is_file()), None)
        if missing:
            raise Unavailable(f"no FreeDOS files in {self.files} ({missing} is missing; "
                              "set KORVANEX_FREEDOS)")
        self.files = self.files.resolve()
        pinned = {}
        for line in (self.files / "SHA256SUMS").read_text(errors="replace").splitlines():
            fields = line.split()
            if len(fields) == 2 and fields[1] in needed:
                pinned.setdefault(fields[1], []).append(fields[0])
        for name in needed:
            sums = pinned.get(name, [])
            if len(sums) != 1 or hashlib.sha256((self.files / name).read_bytes()).hexdigest() != sums[0]:
                raise Unavailable(f"the FreeDOS files in {self.files} do not match its SHA256SUMS")
        need_commands(["qemu-system-i386", "mformat", "mcopy"], "Debian's qemu-system-x86, mtools")

    def boot(self, c_drive, script: Sequence[Line], *, scratch, d_files: Mapping = None) -> Boot:
        """Boots once and runs the script's lines in FreeDOS's shell, on the
        host directory `c_drive` as C: (mirrored back after the run), with
        `d_files` (DOS name: host path or bytes) on D:."""
        own = Path(scratch)
        here = os.fsencode(os.path.abspath(c_drive))
        tools = Mtools(own)
        entries = drive_c(here, tools)
        self.boot_floppy(tools)
        prologue = [b"@ECHO OFF", b"SET PATH=D:\\"] + ([b"D:\\SHARE.COM >NUL"] if self.share else [])
        batch, screens, programs = batch_file(prologue, script, [b"D:\\EXIT.COM"])
        self.drive_d(tools, batch, d_files or {})
        with open(own / "qemu.log", "wb") as log:
            status, timed_out = run_machine(self.qemu_command(tools, bool(screens)), own, tools.env,
                                            log, self.time_limit,
                                            watch=take_screens(own, len(screens)) if screens else None)

        # The host directory made to match C: again.
        back = tools.copy_out("c.img@@32256", "back")
        mirrored = restore(entries, here, os.fsencode(own / "stage"), os.fsencode(back))
        for number, path in enumerate(screens):
            taken = own / f"screen{number}.bin"
            if taken.is_file():
                shutil.copyfile(taken, path)
        d_after = tools.copy_out("d.img@@32256", "d.after")
        return Boot(levels=saved_levels(d_after, programs), d_drive=d_after, machine_status=status,
                    timed_out=timed_out, mirrored=mirrored, qemu_log=own / "qemu.log",
                    machine=self.name, time_limit=self.time_limit)

    def boot_floppy(self, tools: Mtools) -> None:
        """Drive A:: a copy of the boot floppy, with this run's kernel, shell
        and CONFIG.SYS."""
        own = tools.own
        shutil.copyfile(self.files / "boot-2040/freedos.boot.disk.1.4MB.img", own / "a.img")
        if self.kernel == "2042":
            tools.run("mcopy", "-o", "-i", "a.img", self.files / "fd12/KERNEL.SYS",
                      self.files / "fd12/COMMAND.COM", "::/")
            shutil.copyfile(self.files / "fd12/NANSI.SYS", own / "NANSI.SYS")
        else:
            shutil.copyfile(self.files / "boot-2040/NANSI.SYS", own / "NANSI.SYS")
        # Nobody presses F5 or F8 at the kernel's prompt: its wait for them,
        # two seconds, is made none, as FreeDOS's SYS CONFIG
        # SKIPCONFIGSECONDS=0 would (byte 12 of KERNEL.SYS, after the
        # "CONFIG" mark and the block's size).
        tools.run("mcopy", "-n", "-i", "a.img", "::/KERNEL.SYS", "KERNEL.SYS")
        with open(own / "KERNEL.SYS", "r+b") as kernel:
            kernel.seek(12)
            kernel.write(b"\0")
        tools.run("mcopy", "-o", "-i", "a.img", "KERNEL.SYS", "::/")
        # The shell runs D:\RUN.BAT in AUTOEXEC.BAT's place, so there is no
        # date prompt. It is the floppy's, started from D: with its messages
        # in memory (/MSG): once booted, only the run itself uses drive A:,
        # so that a fault of drive A: (FAULTS.COM) or the phantom B: meets
        # the program alone.
        (own / "CONFIG.SYS").write_bytes(b"".join(line + b"\r\n" for line in [
            b"FILES=20", b"BUFFERS=20", b"DEVICE=A:\\NANSI.SYS",
            b"SHELL=D:\\COMMAND.COM D:\\ /E:1024 /MSG /P=D:\\RUN.BAT"]))
        tools.run("mdel", "-i", "a.img", "::/AUTOEXEC.BAT", "::/CONFIG.SYS", may_fail=True)
        tools.run("mcopy", "-o", "-i", "a.img", "CONFIG.SYS", "NANSI.SYS", "::/")

    def drive_d(self, tools: Mtools, batch: bytes, files: Mapping) -> None:
        """Drive D:: the shell, ATTRIB and SHARE, the end and the pause, the
        caller's files and the batch file."""
        d_drive = tools.own / "d"
        d_drive.mkdir()
        tools.run("mcopy", "-n", "-i", "a.img", "::/COMMAND.COM", "d/")
        put_files(d_drive, {"ATTRIB.COM": self.files / "fd12/ATTRIB.COM",
                            "SHARE.COM": self.files / "fd12/SHARE.COM",
                            "EXIT.COM": EXIT_COM, "SCREEN.COM": SCREEN_COM, **files,
                            "RUN.BAT": batch})
        make_disk(tools, "d.img", disk_kib(d_drive) * 2 + 4096)
        tools.run("mcopy", "-m", "-i", "d.img@@32256", *[f"d/{n}" for n in sorted(os.listdir(d_drive))],
                  "::/")

    def qemu_command(self, tools: Mtools, monitored: bool) -> list:
        """qemu's command line, with drive B: as the run has it, COM1 to the
        serial file, and the monitor on a pipe when a screen is taken."""
        own = tools.own
        if self.floppy:
            os.symlink(self.floppy, own / "b.img")
            drive_b = ["-drive", "if=floppy,index=1,format=raw,file=b.img"]
        elif self.drive_b == "empty":
            drive_b = ["-drive", "if=floppy,index=1", "-global", "isa-fdc.fdtypeB=144"]
        elif self.drive_b == "readonly":
            tools.run("mformat", "-C", "-f", "1440", "-i", "b.img", "::")
            drive_b = ["-drive", "if=floppy,index=1,format=raw,readonly=on,file=b.img"]
        else:
            drive_b = ["-global", "isa-fdc.fdtypeB=none"]
        if self.serial:
            os.symlink(self.serial, own / "com1.out")
        monitor = "none"
        if monitored:
            os.mkfifo(own / "mon.in")
            os.mkfifo(own / "mon.out")
            monitor = "pipe:mon"
        accel = ["-accel", "tcg,tb-size=64"]
        if self.kvm or (self.kvm is None and kvm_usable()):
            accel = ["-accel", "kvm"] + accel
        return ["qemu-system-i386", "-nodefaults", "-machine", "pc", "-cpu", self.cpu,
                "-m", str(self.memory_mb), *accel, "-display", "none", "-vga", "std",
                "-rtc", "base=localtime", "-no-reboot",
                "-drive", "if=floppy,index=0,format=raw,file=a.img", *drive_b,
                "-drive", "if=ide,index=0,format=raw,file=c.img",
                "-drive", "if=ide,index=1,format=raw,file=d.img",
                "-boot", "a", "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
                "-serial", "file:com1.out", "-serial", "file:com2.out",
                "-parallel", "file:lpt1.out", "-monitor", monitor,
                "-chardev", "file,id=pause,path=pause.out",
                "-device", "isa-debugcon,iobase=0x4e9,chardev=pause", *self.qemu_args]


class Mtools:
    """mtools as this program sets them up in the scratch directory
    `own`, whatever the user's ~/.mtoolsrc says, under the C locale."""

    def __init__(self, own: Path):
        self.own = own
        (own / "mtoolsrc").write_text("MTOOLS_SKIP_CHECK=1\nMTOOLS_LOWER_CASE=0\n")
        self.env = dict(os.environ, LC_ALL="C", MTOOLSRC=str(own / "mtoolsrc"),
                        MTOOLS_SKIP_CHECK="1", MTOOLS_LOWER_CASE="0")

    def run(self, *command, may_fail: bool = False) -> None:
        """Runs a tool in the scratch directory with its output kept from
        the caller; unless it may fail, a failure raises RunnerError with
        the tool's first line."""
        done = subprocess.run(command, cwd=self.own, env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
        if done.returncode != 0 and not may_fail:
            why = done.stderr.decode(errors="replace").strip().split("\n")[0]
            raise RunnerError(f"{command[0]} failed{': ' + why if why else ''}")

    def copy_out(self, image: str, name: str) -> Path:
        """Everything the disk image holds, copied into a new directory of
        the scratch directory, as far as it can be."""
        (self.own / name).mkdir()
        self.run("mcopy", "-s", "-n", "-m", "-i", image, "::", f"{name}/", may_fail=True)
        return self.own / name


def drive_c(here: bytes, tools: Mtools) -> dict:
    """Drive C:: the host directory staged under the names DOS sees, on a
    hard disk twice its size and 8 MiB more, its files that this user may
    not write read-only there. The entries, to mirror C: back by."""
    staged = tools.own / "stage"
    staged.mkdir()
    entries = dos_entries(here)
    read_only = []
    stage(entries, os.fsencode(staged), b"", read_only)
    make_disk(tools, "c.img", disk_kib(staged) * 2 + 8192)
    tops = sorted(os.listdir(staged))
    if tops:
        tools.run("mcopy", "-s", "-m", "-i", "c.img@@32256", *[f"stage/{t}" for t in tops], "::/")
    for path in read_only:
        tools.run("mattrib", "-i", "c.img@@32256", "+r", b"::" + path)
    return entries


def kvm_usable() -> bool:
    """True when this user may open /dev/kvm and the processor has hardware
    virtualization (VMX or SVM)."""
    if not (os.access("/dev/kvm", os.R_OK) and os.access("/dev/kvm", os.W_OK)):
        return False
    try:
        flags = Path("/proc/cpuinfo").read_text().split()
    except OSError:
        return False
    return "vmx" in flags or "svm" in flags


def take_screens(own: Path, screens: int):
    """A watch of qemu's run that saves the screen through the monitor each
    time the pause program has written its byte, and presses Enter."""
    state = {"taken": 0}

    def watch() -> None:
        if state["taken"] >= screens:
            return
        try:
            paused = (own / "pause.out").stat().st_size
        except OSError:
            return
        while state["taken"] < min(paused, screens):
            with open(own / "mon.in", "wb") as monitor:
                monitor.write(b'pmemsave 0xb8000 4000 "screen%d.bin"\nsendkey ret\n' % state["taken"])
            state["taken"] += 1

    return watch


def run_machine(command, cwd, env, log, time_limit, watch=None, preexec=None):
    """Runs the emulator in this process group, its output to `log`, for at
    most `time_limit` seconds (then TERM, and KILL 5 s later); `watch` is
    called every 20 ms meanwhile. Its status, and whether it was stopped."""
    machine = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=log,
                               stderr=log, preexec_fn=preexec)
    try:
        deadline = time.monotonic() + time_limit if time_limit else None
        while True:
            wait = 0.02 if watch else None
            if deadline is not None:
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                wait = min(wait, left) if wait else left
            try:
                return machine.wait(wait), False
            except subprocess.TimeoutExpired:
                if watch:
                    watch()
        machine.terminate()
        try:
            machine.wait(KILL_AFTER)
        except subprocess.TimeoutExpired:
            machine.kill()
            machine.wait()
        return 124, True
    finally:
        if machine.poll() is None:
            machine.kill()
            machine.wait()


class DosBox:
    """DOSBox, headless: the host directory itself as C:, D: the run's.

    floppy           a floppy image that DOSBox's own FAT driver mounts as A:
    file_size_limit  the largest file in bytes DOSBox may write
    """

    name = "DOSBox"

    def __init__(self, *, floppy=None, file_size_limit=None):
        self.floppy = os.path.abspath(floppy) if floppy else None
        if file_size_limit and not str(file_size_limit).isdigit():
            raise RunnerError(f"KORVANEX_DOS_FILE_SIZE_LIMIT is a number of bytes, not {file_size_limit}")
        self.file_size_limit = int(file_size_limit) if file_size_limit else None

    def check(self) -> None:
        """Raises Unavailable unless DOSBox is here."""
        need_commands(["dosbox"], "Debian's dosbox")

    def boot(self, c_drive, script: Sequence[Line], *, scratch, d_files: Mapping = None) -> Boot:
        """Runs the script's lines in DOSBox's shell, on the host directory
        `c_drive` as C:, with `d_files` (DOS name: host path or bytes) on D:."""
        own = Path(scratch)
        d_drive = own / "d"
        d_drive.mkdir()
        put_files(d_drive, d_files or {})
        if any(isinstance(item, Screen) for item in script):
            raise RunnerError("DOSBox takes no screen")
        batch, _, programs = batch_file([b"@ECHO OFF"], script, [b"EXIT"])
        (d_drive / "RUN.BAT").write_bytes(batch)
        config = [b"[sdl]", b"output=surface", b"[dosbox]", b"machine=svga_s3", b"memsize=16",
                  b"[cpu]", b"core=normal", b"cycles=max", b"[mixer]", b"nosound=true",
                  b"[speaker]", b"pcspeaker=false", b"tandy=off", b"[autoexec]",
                  b'MOUNT C "' + os.fsencode(os.path.abspath(c_drive)) + b'"',
                  b'MOUNT D "' + os.fsencode(d_drive) + b'"']
        if self.floppy:
            config.append(b'IMGMOUNT A "' + os.fsencode(self.floppy) + b'" -t floppy')
        config.append(b"D:\\RUN.BAT")
        (own / "dosbox.conf").write_bytes(b"".join(line + b"\n" for line in config))
        env = dict(os.environ, HOME=str(own), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        limit = self.file_size_limit

        # A file-size limit for DOSBox alone; a write past it then fails
        # instead of killing DOSBox.
        def bound_file_size() -> None:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        with open(os.devnull, "wb") as log:
            status, timed_out = run_machine(["dosbox", "-conf", str(own / "dosbox.conf"), "-exit"],
                                            None, env, log, None,
                                            preexec=bound_file_size if limit else None)
        return Boot(levels=saved_levels(d_drive, programs), d_drive=d_drive, machine_status=status,
                    timed_out=timed_out, machine=self.name)


# --- The command ------------------------------------------------------------

ME = "dos_runner.py"


def say(line: str, prefix: bool = True) -> None:
    """Writes one line to standard error, if it is there, after this
    program's name."""
    try:
        os.write(2, os.fsencode(f"{ME}: {line}\n" if prefix else f"{line}\n"))
    except OSError:
        pass


def write_out(data: bytes) -> None:
    """Writes the program's output to standard output, as far as it goes."""
    while data:
        try:
            data = data[os.write(1, data):]
        except OSError:
            return


def standard_input_kind() -> str:
    """How DOS will read standard input: "closed", "device" or "data"."""
    try:
        mode = os.fstat(0).st_mode
    except OSError:
        return "closed"
    return "device" if stat.S_ISCHR(mode) else "data"


def fill_closed_standard_descriptors() -> None:
    """Puts /dev/null on each closed standard descriptor, so that no file
    this program opens takes its place."""
    for fd in (0, 1, 2):
        try:
            os.fstat(fd)
        except OSError:
            opened = os.open(os.devnull, os.O_RDONLY if fd == 0 else os.O_WRONLY)
            if opened != fd:
                os.dup2(opened, fd)
                os.close(opened)


def read_all(fd: int) -> bytes:
    """What the descriptor holds, as far as it can be read."""
    chunks = []
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        chunks.append(chunk)
    return b"".join(chunks)


def knob(name: str) -> bytes:
    """The bytes of an environment variable, empty when it is unset."""
    return os.environb.get(name.encode(), b"")


def parse(argv: Sequence[str]):
    """The emulator, the kernel, --available, the program and its arguments."""
    emulator = kernel = None
    available = False
    words = list(argv)
    while words:
        if words[0] in ("--emulator", "--kernel"):
            if len(words) < 2:
                raise RunnerError(f"{words[0]} takes " +
                                  ("dosbox or freedos" if words[0] == "--emulator" else "2042 or 2040"))
            if words[0] == "--emulator":
                emulator = words[1]
            else:
                kernel = words[1]
            words = words[2:]
        elif words[0] == "--available":
            available = True
            words = words[1:]
        else:
            break
    usage = (f"usage: {ME} --emulator dosbox|freedos [--kernel 2042|2040] <program.exe> "
             f"[argument]... | {ME} --emulator dosbox|freedos [--kernel 2042|2040] --available")
    if emulator not in ("dosbox", "freedos") or (kernel is not None and emulator != "freedos"):
        raise UsageError(usage)
    if not available and not words:
        raise UsageError(usage)
    return emulator, kernel, available, words


def machine_of(emulator: str, kernel) -> Union[DosBox, FreeDos]:
    """The machine the command line and the knobs ask for."""
    floppy = os.fsdecode(knob("KORVANEX_DOS_FLOPPY")) or None
    if emulator == "dosbox":
        return DosBox(floppy=floppy,
                      file_size_limit=os.fsdecode(knob("KORVANEX_DOS_FILE_SIZE_LIMIT")) or None)
    if knob("KORVANEX_DOS_FILE_SIZE_LIMIT"):
        raise Unavailable("FreeDOS on qemu has no file-size limit to give "
                          "(KORVANEX_DOS_FILE_SIZE_LIMIT)")
    return FreeDos(kernel or os.fsdecode(knob("KORVANEX_FREEDOS_KERNEL")) or "2042",
                   os.fsdecode(knob("KORVANEX_FREEDOS")) or None,
                   drive_b=os.fsdecode(knob("KORVANEX_DOS_DRIVE_B")), floppy=floppy,
                   serial=os.fsdecode(knob("KORVANEX_DOS_SERIAL")) or None,
                   share=knob("KORVANEX_DOS_SHARE") == b"1")


def run(argv: Sequence[str], input_kind: str) -> int:
    """The command: one run of a DOS program, or --available."""
    emulator, kernel, available, words = parse(argv)
    if emulator == "dosbox" and available:
        DosBox().check()
        return 0
    if not available and not os.path.isfile(words[0]):
        raise RunnerError(f"no program {words[0]}")
    machine = machine_of(emulator, kernel)
    machine.check()
    if available:
        return 0
    program, arguments = words[0], [os.fsencode(word) for word in words[1:]]

    d_files = {"PROGRAM.EXE": program}
    script: list = [b"C:", *split_lines(knob("KORVANEX_DOS_BEFORE"))]
    first = knob("KORVANEX_DOS_FIRST")
    if first:
        first_program = first.split(b" ", 1)[0]
        d_files["FIRST.COM"] = os.fsdecode(first_program)
        script.append(b"D:\\FIRST.COM" + first[len(first_program):])
    # Standard input, as DOS will read it.
    if knob("KORVANEX_DOS_INPUT") == b"console":
        redirect = b""
    elif input_kind == "device":
        redirect = b"<NUL "
    else:
        d_files["IN.TXT"] = read_all(0) if input_kind == "data" else b""
        redirect = b"<D:\\IN.TXT "
    script.append(Program(b"D:\\PROGRAM.EXE " + b" ".join(arguments) + b" " + redirect + b">D:\\OUT.TXT"))
    screen = os.fsdecode(knob("KORVANEX_DOS_SCREEN"))
    if screen and emulator == "freedos":
        # What the program wrote, on the screen through NANSI.SYS as if it
        # had written there, then the pause while the screen is taken.
        script += [b"TYPE D:\\OUT.TXT", Screen(os.path.abspath(screen))]
    script += split_lines(knob("KORVANEX_DOS_AFTER"))

    here = os.getcwd()
    with tempfile.TemporaryDirectory() as scratch:
        boot = machine.boot(here, script, scratch=scratch, d_files=d_files)
        try:
            write_out((boot.d_drive / "OUT.TXT").read_bytes())
        except OSError:
            pass
    if not boot.mirrored:
        raise Unavailable(f"what DOS left on C: cannot all be written into {here}")
    if boot.levels[0] is None:
        raise Unavailable(boot.reason())
    return boot.levels[0]


class Stopped(Exception):
    """A signal that ends the run, with the status it ends with."""

    def __init__(self, status: int):
        super().__init__(status)
        self.status = status


def stop(number, _frame):
    """Ends the run at a hangup, an interrupt or a TERM."""
    raise Stopped(128 + number)


def main(argv: Sequence[str]) -> int:
    """The command, with its failures as a line and a status."""
    global ME
    ME = os.path.basename(sys.argv[0]) or ME
    input_kind = standard_input_kind()
    fill_closed_standard_descriptors()
    # A signal ignored on entry stays ignored, as a shell leaves it.
    for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
        if signal.getsignal(number) != signal.SIG_IGN:
            signal.signal(number, stop)
    try:
        return run(argv, input_kind)
    except Unavailable as why:
        say(str(why))
        return 125
    except RunnerError as why:
        say(str(why), prefix=not isinstance(why, UsageError))
        return 2
    except Stopped as stopped:
        return stopped.status
    except Exception as fault:  # pylint: disable=broad-except
        say(f"cannot make the run: {fault}")
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
