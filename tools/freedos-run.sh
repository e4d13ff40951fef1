#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Runs a DOS program on a real DOS kernel, FreeDOS under qemu-system-i386,
# as if it were a program of this machine: the current directory is drive
# C:, the arguments are the program's, its standard input and output are
# this script's, and this script exits with the program's ERRORLEVEL. The
# second emulator of the DOS row of tools/targets.txt, beside
# tools/dosbox-run.sh, whose contract it keeps.
#
#   tools/freedos-run.sh [--kernel 2042|2040] <program.exe> [argument]...
#   tools/freedos-run.sh --available     status 0 when a run can be made here
#
# The FreeDOS files are those of $KORVANEX_FREEDOS, else of shared/freedos
# beside the checkout, checked against their SHA256SUMS; without them the
# run ends with status 125 and one line on standard error. The machine boots
# a copy of the FreeDOS boot floppy as drive A:, with NANSI.SYS as its
# console driver, no wait for F5 or F8 and no date or time prompt.
# $KORVANEX_FREEDOS_KERNEL, or --kernel, picks the kernel and shell: 2042
# (the default: FreeDOS 1.2's kernel and FreeCOM 0.84-pre2, copied onto
# the floppy) or 2040 (the floppy's own kernel and FreeCOM 0.82pl3).
#
# Drive C: is a FAT hard disk made from the current directory with mtools,
# each name as DOS sees it: a valid 8.3 name in capitals, a longer one
# under an alias of DOSBox's kind (NEWSBU~1.ANS). After the run the
# directory is made to match C: again: a file DOS changed gets DOS's bytes
# under its own host name, one DOS deleted is deleted, one DOS created
# appears by its DOS name. What mtools cannot hold (a FIFO, a socket, a
# symbolic link) and a file this user may not read stay as they are and are
# not on C:; a file this user may not write is read-only there. Drive D: is a second
# hard disk of this script's, which holds the program, the batch file that
# runs it, the input and the output. qemu's own messages go to a log of
# the scratch directory, whose first line ends the message of a run that
# brought no ERRORLEVEL back.
#
# Standard input reaches the program as under tools/dosbox-run.sh: a file
# redirected with "<", a character device (/dev/zero, a terminal) as DOS's
# NUL, a closed one as an empty file; with $KORVANEX_DOS_INPUT=console it
# is not redirected, and the program reads the keys that the program of
# $KORVANEX_DOS_FIRST (the DOS build's KEYS.COM) typed. The batch file
# carries the ERRORLEVEL out in a file, found a decimal digit at a time with
# "IF ERRORLEVEL", and ends the machine through qemu's isa-debug-exit port
# once DOS's buffers are written.
# $KORVANEX_DOS_FIRST, when set, is a DOS program of this machine and its
# arguments, run first in the same session (FAULTS.COM, KEYS.COM,
# HOLD.COM). $KORVANEX_DOS_FLOPPY, when set, is a floppy image used in
# place as drive B:, the second floppy drive (A: is the boot floppy).
# $KORVANEX_DOS_FILE_SIZE_LIMIT cannot be had on this machine: when set,
# the run ends with status 125 before it starts.
#
# What only a real machine has:
#   KORVANEX_DOS_DRIVE_B=empty     B: a 1.44 MB drive with no disk in it
#   KORVANEX_DOS_DRIVE_B=readonly  B: a blank 1.44 MB floppy, write-protected
#   KORVANEX_DOS_DRIVE_B=none      one floppy drive: B: is DOS's phantom
#                                  second letter of A:
#     (unset: no second drive, as "none", unless $KORVANEX_DOS_FLOPPY)
#   KORVANEX_DOS_SHARE=1           FreeDOS's SHARE is loaded before the run
#   KORVANEX_DOS_BEFORE=<lines>    DOS command lines run on C: before the
#                                  first program, one a line
#   KORVANEX_DOS_AFTER=<lines>     DOS command lines run after the program,
#                                  once its ERRORLEVEL is saved; ATTRIB and
#                                  SHARE are in the PATH for both
#   KORVANEX_DOS_SERIAL=<file>     what goes out of the first serial port
#                                  (COM1, AUX) is written to that file; else
#                                  to one of this script's: the port is
#                                  there either way, as the parallel port
#                                  (LPT1, PRN) is
#   KORVANEX_DOS_SCREEN=<file>     the 80x25 text screen once the program
#                                  has ended, its 4000 bytes of video memory
#                                  (a character and an attribute a cell)
#
# The screen is taken while the batch file waits in a small program that
# writes a byte to qemu's debug console (an I/O port DOS knows nothing of)
# and then waits for a key: this script sees the byte, saves the video
# memory through qemu's monitor and presses Enter. The machine has two
# serial ports (COM1 and COM2, the second's output thrown away) and a
# parallel port. qemu uses KVM where the user may open /dev/kvm and the
# processor has hardware virtualization (VMX or SVM: a /dev/kvm without it
# does not boot the floppy), else TCG; it is given at most 50 s, and runs
# in this script's process group, so that a caller that kills the group
# kills it too.
#
# A POSIX shell, not bash: bash warns on standard error of a locale it
# cannot load, and the tests give the program such locales.
set -u

me=${0##*/}
# --kernel N in front of the program stands for $KORVANEX_FREEDOS_KERNEL=N,
# so that the emulator column of tools/targets.txt can name either kernel;
# --available alone ends at once, with status 0 when this machine can run
# a program here, else with 125 and the reason on standard error.
available=
while [ $# -gt 0 ]; do
  case $1 in
    --kernel)
      [ $# -ge 2 ] || { echo "$me: --kernel takes 2042 or 2040" >&2; exit 2; }
      KORVANEX_FREEDOS_KERNEL=$2
      export KORVANEX_FREEDOS_KERNEL
      shift 2
      ;;
    --available)
      available=1
      shift
      ;;
    *) break ;;
  esac
done
if [ -z "$available" ]; then
  if [ $# -lt 1 ]; then
    echo "usage: $me [--kernel 2042|2040] <program.exe> [argument]... | $me --available" >&2
    exit 2
  fi
  program=$1
  shift
  if [ ! -f "$program" ]; then
    echo "$me: no program $program" >&2
    exit 2
  fi
fi
if [ -n "${KORVANEX_DOS_FILE_SIZE_LIMIT:-}" ]; then
  echo "$me: FreeDOS on qemu has no file-size limit to give (KORVANEX_DOS_FILE_SIZE_LIMIT)" >&2
  exit 125
fi
# Names, sorting and lengths byte by byte, whatever the caller's locale.
LC_ALL=C
export LC_ALL

kernel=${KORVANEX_FREEDOS_KERNEL:-2042}
case $kernel in
  2042) needed="fd12/KERNEL.SYS fd12/COMMAND.COM fd12/NANSI.SYS" ;;
  2040) needed="boot-2040/NANSI.SYS" ;;
  *)
    echo "$me: KORVANEX_FREEDOS_KERNEL is 2042 or 2040, not $kernel" >&2
    exit 2
    ;;
esac
needed="boot-2040/freedos.boot.disk.1.4MB.img $needed fd12/ATTRIB.COM fd12/SHARE.COM"
drive_b=${KORVANEX_DOS_DRIVE_B:-}
case $drive_b in
  '' | empty | readonly | none) ;;
  *)
    echo "$me: KORVANEX_DOS_DRIVE_B is empty, readonly or none, not $drive_b" >&2
    exit 2
    ;;
esac
floppy=${KORVANEX_DOS_FLOPPY:-}
if [ -n "$floppy" ] && [ -n "$drive_b" ]; then
  echo "$me: KORVANEX_DOS_FLOPPY and KORVANEX_DOS_DRIVE_B both name drive B:" >&2
  exit 2
fi
if [ -n "$floppy" ] && [ ! -f "$floppy" ]; then
  echo "$me: no floppy image $floppy" >&2
  exit 2
fi

# The FreeDOS files, each as SHA256SUMS pins it.
here=$PWD
freedos=${KORVANEX_FREEDOS:-$(cd "$(dirname "$0")/../.." && pwd)}
[ -n "${KORVANEX_FREEDOS:-}" ] || freedos=${freedos%/}/shared/freedos
missing=
for file in SHA256SUMS $needed; do
  [ -f "$freedos/$file" ] || missing=${missing:-$file}
done
if [ -n "$missing" ]; then
  echo "$me: no FreeDOS files in $freedos ($missing is missing; set KORVANEX_FREEDOS)" >&2
  exit 125
fi
freedos=$(cd "$freedos" && pwd) || exit 125
sums=$(awk -v want=" $needed " 'index(want, " " $2 " ") { print }' "$freedos/SHA256SUMS")
if [ "$(printf '%s\n' "$sums" | wc -l)" -ne "$(echo "$needed" | wc -w)" ] ||
  ! (cd "$freedos" && printf '%s\n' "$sums" | sha256sum -c --status --strict); then
  echo "$me: the FreeDOS files in $freedos do not match its SHA256SUMS" >&2
  exit 125
fi
for command in qemu-system-i386 mformat mcopy; do
  if ! command -v "$command" >/dev/null 2>&1; then
    echo "$me: no $command on this machine (Debian's qemu-system-x86, mtools)" >&2
    exit 125
  fi
done
[ -z "$available" ] || exit 0

# The caller's paths, made absolute for use from the scratch directory.
absolute() {
  case $1 in
    /*) printf '%s' "$1" ;;
    *) printf '%s/%s' "$here" "$1" ;;
  esac
}
program=$(absolute "$program")
first=${KORVANEX_DOS_FIRST:-}
first_program=${first%% *}
[ -z "$first" ] || first_program=$(absolute "$first_program")
[ -z "$floppy" ] || floppy=$(absolute "$floppy")
serial=${KORVANEX_DOS_SERIAL:-}
[ -z "$serial" ] || serial=$(absolute "$serial")
screen=${KORVANEX_DOS_SCREEN:-}
[ -z "$screen" ] || screen=$(absolute "$screen")

own=$(mktemp -d) || exit 2
qemu=
# Ends qemu when this script ends first, and removes the scratch directory.
# shellcheck disable=SC2317 # called by the trap
cleanup() {
  [ -z "$qemu" ] || kill "$qemu" 2>/dev/null
  rm -rf "$own"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
cd "$own" || exit 2

# mtools as this script sets it up, whatever the user's ~/.mtoolsrc says.
printf 'MTOOLS_SKIP_CHECK=1\nMTOOLS_LOWER_CASE=0\n' >mtoolsrc
MTOOLSRC=$own/mtoolsrc
MTOOLS_SKIP_CHECK=1
MTOOLS_LOWER_CASE=0
export MTOOLSRC MTOOLS_SKIP_CHECK MTOOLS_LOWER_CASE

# Writes the bytes whose numbers are the arguments.
bytes() {
  for byte in "$@"; do
    # shellcheck disable=SC2059 # the format is the octal escape made here
    printf "\\$(printf %03o "$byte")"
  done
}

# Writes $1 as four bytes, least significant first.
le32() {
  bytes $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255))
}

# Makes $1 a hard disk of at least $2 KiB, 16 heads and 63 sectors a track,
# with one primary partition over all of it, formatted FAT16 with clusters
# of the fewest sectors that FAT16 allows.
make_disk() {
  cylinders=$((($2 * 2 + 1007) / 1008))
  total=$((cylinders * 1008))
  part=$((total - 63))
  last=$((total - 1))
  cyl=$((last / 1008))
  head=$((last / 63 % 16))
  sector=$((last % 63 + 1))
  if [ "$cyl" -gt 1023 ]; then
    cyl=1023 head=15 sector=63
  fi
  type=4
  [ "$part" -lt 65536 ] || type=6
  cluster=1
  while [ $((part / cluster)) -gt 65500 ]; do cluster=$((cluster * 2)); done
  dd if=/dev/zero of="$1" bs=512 count=0 seek="$total" 2>/dev/null || return 1
  {
    bytes 0 1 1 0 "$type" "$head" $((sector | (cyl >> 8 & 3) << 6)) $((cyl & 255))
    le32 63
    le32 "$part"
    dd if=/dev/zero bs=48 count=1 2>/dev/null
    bytes 85 170
  } | dd of="$1" bs=1 seek=446 conv=notrunc 2>/dev/null || return 1
  mformat -i "$1@@32256" -T "$part" -h 16 -s 63 -H 63 -c "$cluster" :: >/dev/null
}

# True when $1, in capitals, is a name DOS holds as it is: at most eight
# characters, a dot and three, of those DOS allows, and no device's name.
is_dos_name() {
  case $1 in
    *[!A-Z0-9.!#\$%\&\'\(\)@^_\`{}~-]* | .* | *.*.* | *.) return 1 ;;
  esac
  base=${1%%.*}
  ext=${1#"$base"}
  ext=${ext#.}
  case $base in
    CON | AUX | PRN | NUL | CLOCK\$ | COM[1-4] | LPT[1-3]) return 1 ;;
  esac
  [ ${#base} -ge 1 ] && [ ${#base} -le 8 ] && [ ${#ext} -le 3 ]
}

# Prints DOS's alias number $2 for the host name $1 that DOS cannot hold:
# its first characters that DOS allows, "~" and the number, and the first
# three of its extension.
dos_alias() {
  upper=$(printf '%s' "$1" | tr '[:lower:]' '[:upper:]')
  stem=${upper%.*}
  ext=${upper##*.}
  [ "$stem" != "$upper" ] || ext=
  if [ -z "$stem" ]; then
    stem=$ext
    ext=
  fi
  allowed='A-Z0-9!#$%&'\''()@^_`{}~-'
  stem=$(printf '%s' "$stem" | tr -cd "$allowed")
  ext=$(printf '%s' "$ext" | tr -cd "$allowed" | cut -c1-3)
  [ -n "$stem" ] || stem=_
  tail="~$2"
  stem=$(printf '%s' "$stem" | cut -c1-$((8 - ${#tail})))
  printf '%s%s%s' "$stem" "$tail" "${ext:+.$ext}"
}

# Calls "$2" <host path> <DOS name> "$3" "$4" for every file and directory
# of the host directory $1, each with its name on C:. The names are the
# same at every call while the directory is the same: names DOS holds
# first, in the order of the shell's globbing, then aliases for the rest,
# each the first number free. Anything else (symbolic links, devices) is
# passed over.
each_entry() {
  (
    dir=$1
    action=$2
    first_argument=${3-}
    second_argument=${4-}
    # The entries as they are before any action, and the places in that
    # list of the files and directories, of those that kept their own
    # names, and the DOS names given so far, each on a line of its own.
    set -- "$dir"/* "$dir"/.[!.]* "$dir"/..?*
    held='
'
    kept='
'
    taken='
'
    failed=0
    place=0
    for entry; do
      place=$((place + 1))
      [ -L "$entry" ] && continue
      [ -f "$entry" ] || [ -d "$entry" ] || continue
      held="$held$place
"
    done
    for pass in name alias; do
      place=0
      for entry; do
        place=$((place + 1))
        case $held in *"
$place
"*) ;; *) continue ;; esac
        name=${entry##*/}
        if [ "$pass" = name ]; then
          dos=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
          is_dos_name "$dos" || continue
          case $taken in *"
$dos
"*) continue ;; esac
          kept="$kept$place
"
        else
          case $kept in *"
$place
"*) continue ;; esac
          number=1
          while :; do
            dos=$(dos_alias "$name" "$number")
            case $taken in *"
$dos
"*) number=$((number + 1)) ;; *) break ;; esac
          done
        fi
        taken="$taken$dos
"
        "$action" "$entry" "$dos" "$first_argument" "$second_argument" || failed=1
      done
    done
    exit "$failed"
  )
}

# Copies the host entry $1 into the staging directory $3 as $2; a file
# this user may not write is listed in readonly.txt by its path on C:, to
# be read-only there. A file this user may not read is not staged.
# shellcheck disable=SC2317 # called by each_entry
stage_entry() {
  if [ -d "$1" ]; then
    mkdir "$3/$2" && each_entry "$1" stage_entry "$3/$2"
  elif cp -p "$1" "$3/$2" 2>/dev/null && [ ! -w "$1" ]; then
    printf '%s/%s\n' "${3#"$own/stage"}" "$2" >>"$own/readonly.txt"
  fi
  return 0
}

# Makes the host entry $1, staged as $3/$2, what C: holds as $4/$2: the
# same bytes, or nothing when DOS deleted it. An entry that was never on C:
# is left alone, and so is a directory DOS deleted that holds one. False
# when the host entry cannot be made so.
# shellcheck disable=SC2317 # called by each_entry
restore_entry() {
  staged=$3/$2
  back=$4/$2
  if [ -d "$staged" ]; then
    if [ -d "$back" ]; then
      each_entry "$1" restore_entry "$staged" "$back"
      restored=$?
      new_entries "$1" "$staged" "$back" || return 1
      return "$restored"
    fi
    each_entry "$1" restore_entry "$staged" "$back" || return 1
    rmdir "$1" 2>/dev/null
  elif [ -f "$staged" ]; then
    if [ -f "$back" ]; then
      cmp -s "$staged" "$back" || cp "$back" "$1" 2>/dev/null
      return
    fi
    rm -f "$1" 2>/dev/null || return 1
  else
    return 0
  fi
  [ ! -e "$back" ] || [ -e "$1" ] || cp -R "$back" "$1" 2>/dev/null
}

# Copies into the host directory $1 what DOS created in $3, the directory
# of C: staged as $2, by the names DOS gave it; a host entry of such a name
# that was never on C: is left alone. False when one cannot be copied.
new_entries() {
  created=0
  for entry in "$3"/*; do
    name=${entry##*/}
    if [ -e "$entry" ] && [ ! -e "$2/$name" ] && [ ! -e "$1/$name" ] && [ ! -L "$1/$name" ]; then
      cp -R "$entry" "$1/$name" 2>/dev/null || created=1
    fi
  done
  return "$created"
}

# Drive C:: the current directory, staged under the names DOS sees.
mkdir stage
each_entry "$here" stage_entry "$own/stage" || exit 2
kib=$(du -sk stage | cut -f1)
make_disk c.img $((kib * 2 + 8192)) || exit 2
if [ -n "$(ls -A stage)" ]; then
  mcopy -s -m -i c.img@@32256 stage/* ::/ || exit 2
fi
if [ -f readonly.txt ]; then
  while IFS= read -r file; do
    mattrib -i c.img@@32256 +r "::$file" || exit 2
  done <readonly.txt
fi

# Drive A:: the boot floppy, with this run's kernel, shell and CONFIG.SYS.
cp "$freedos/boot-2040/freedos.boot.disk.1.4MB.img" a.img && chmod u+w a.img || exit 2
if [ "$kernel" = 2042 ]; then
  mcopy -o -i a.img "$freedos/fd12/KERNEL.SYS" "$freedos/fd12/COMMAND.COM" ::/ || exit 2
  cp "$freedos/fd12/NANSI.SYS" NANSI.SYS || exit 2
else
  cp "$freedos/boot-2040/NANSI.SYS" NANSI.SYS || exit 2
fi
# Nobody presses F5 or F8 at the kernel's prompt: its wait for them, two
# seconds, is made none, as FreeDOS's SYS CONFIG SKIPCONFIGSECONDS=0 would
# (byte 12 of KERNEL.SYS, after the "CONFIG" mark and the block's size).
mcopy -n -i a.img ::/KERNEL.SYS KERNEL.SYS || exit 2
printf '\000' | dd of=KERNEL.SYS bs=1 seek=12 conv=notrunc 2>/dev/null || exit 2
mcopy -o -i a.img KERNEL.SYS ::/ || exit 2
# The shell runs D:\RUN.BAT in AUTOEXEC.BAT's place, so there is no date
# prompt. It is the floppy's, started from D: with its messages in memory
# (/MSG): once booted, only the run itself uses drive A:, so that a fault
# of drive A: (FAULTS.COM) or the phantom B: meets the program alone.
{
  printf '%s\r\n' 'FILES=20' 'BUFFERS=20' 'DEVICE=A:\NANSI.SYS'
  printf '%s\r\n' 'SHELL=D:\COMMAND.COM D:\ /E:1024 /MSG /P=D:\RUN.BAT'
} >CONFIG.SYS
mdel -i a.img ::/AUTOEXEC.BAT ::/CONFIG.SYS 2>/dev/null
mcopy -o -i a.img CONFIG.SYS NANSI.SYS ::/ || exit 2
mkdir d
mcopy -n -i a.img ::/COMMAND.COM d/ || exit 2

# Drive D:: the shell, the program, the batch file, the tools, the input,
# the output.
cp "$program" d/PROGRAM.EXE || exit 2
cp "$freedos/fd12/ATTRIB.COM" "$freedos/fd12/SHARE.COM" d/ || exit 2
if [ -n "$first" ]; then
  cp "$first_program" d/FIRST.COM || exit 2
  first="D:\\FIRST.COM${first#"${first%% *}"}"
fi

# Standard input, as DOS will read it.
if [ "${KORVANEX_DOS_INPUT:-}" = console ]; then
  input=
elif ! { : <&0; } 2>/dev/null; then
  : >d/IN.TXT
  input='D:\IN.TXT'
elif [ -c /dev/stdin ]; then
  input=NUL
else
  cat >d/IN.TXT 2>/dev/null
  input='D:\IN.TXT'
fi

# The end of the run: DOS's buffers written (int 21h AH=0Dh), then a byte
# to qemu's isa-debug-exit port 0F4h, which ends qemu.
bytes 180 13 205 33 176 0 230 244 235 254 >d/EXIT.COM
# The pause for the screen: empties the keyboard buffer, writes "S" to
# port 4E9h (qemu's debug console, which DOS knows nothing of), and waits
# for a key.
bytes 180 1 205 22 116 6 180 0 205 22 235 244 \
  186 233 4 176 83 238 180 0 205 22 184 0 76 205 33 >d/SCREEN.COM

# Writes the DOS command lines of $1, one a line, each ended with CR LF.
dos_lines() {
  [ -n "$1" ] || return 0
  printf '%s\n' "$1" | while IFS= read -r line; do
    printf '%s\r\n' "$line"
  done
}

{
  printf '@ECHO OFF\r\n'
  printf 'SET PATH=D:\\\r\n'
  [ "${KORVANEX_DOS_SHARE:-}" != 1 ] || printf 'D:\\SHARE.COM >NUL\r\n'
  printf 'C:\r\n'
  dos_lines "${KORVANEX_DOS_BEFORE:-}"
  [ -z "$first" ] || printf '%s\r\n' "$first"
  printf 'D:\\PROGRAM.EXE %s %s>D:\\OUT.TXT\r\n' "$*" "${input:+<$input }"
  # The ERRORLEVEL a decimal digit at a time, each the highest for which
  # "IF ERRORLEVEL" holds: a few lines, where a line for each level would
  # take FreeCOM most of a second. A level past 255 is never asked: FreeCOM
  # takes it modulo 256.
  printf '%s\r\n' \
    'SET H=0' \
    'FOR %%D IN (1 2) DO IF ERRORLEVEL %%D00 SET H=%%D' \
    'SET P=%H%' \
    'IF %H%==0 SET P=' \
    'SET L=1 2 3 4 5 6 7 8 9' \
    'IF %H%==2 SET L=1 2 3 4 5' \
    'SET T=0' \
    'FOR %%D IN (%L%) DO IF ERRORLEVEL %P%%%D0 SET T=%%D' \
    'SET P=%P%%T%' \
    'IF %P%==0 SET P=' \
    'SET L=1 2 3 4 5 6 7 8 9' \
    'IF %P%.==25. SET L=1 2 3 4 5' \
    'SET T=0' \
    'FOR %%D IN (%L%) DO IF ERRORLEVEL %P%%%D SET T=%%D' \
    'ECHO %P%%T% >D:\STATUS.TXT' \
    'SET H=' 'SET P=' 'SET L=' 'SET T='
  # What the program wrote, on the screen through NANSI.SYS as if it had
  # written there, then the pause while this script takes the screen.
  [ -z "$screen" ] || printf 'TYPE D:\\OUT.TXT\r\nD:\\SCREEN.COM\r\n'
  dos_lines "${KORVANEX_DOS_AFTER:-}"
  printf 'D:\\EXIT.COM\r\n'
} >d/RUN.BAT
kib=$(du -sk d | cut -f1)
make_disk d.img $((kib * 2 + 4096)) || exit 2
mcopy -m -i d.img@@32256 d/* ::/ || exit 2

# Drive B:, the second floppy drive, when the run has one.
case $drive_b in
  empty) set -- -drive if=floppy,index=1 -global isa-fdc.fdtypeB=144 ;;
  readonly)
    mformat -C -f 1440 -i b.img :: >/dev/null || exit 2
    set -- -drive if=floppy,index=1,format=raw,readonly=on,file=b.img
    ;;
  *) set -- -global isa-fdc.fdtypeB=none ;;
esac
if [ -n "$floppy" ]; then
  ln -s "$floppy" b.img || exit 2
  set -- -drive if=floppy,index=1,format=raw,file=b.img
fi

[ -z "$serial" ] || ln -s "$serial" com1.out || exit 2
monitor=none
if [ -n "$screen" ]; then
  mkfifo mon.in mon.out || exit 2
  monitor=pipe:mon
fi
accel="-accel tcg,tb-size=64"
if [ -r /dev/kvm ] && [ -w /dev/kvm ] && grep -qw -e vmx -e svm /proc/cpuinfo; then
  accel="-accel kvm $accel"
fi

# shellcheck disable=SC2086 # $accel is words
timeout --foreground -k 5 50 qemu-system-i386 -nodefaults -machine pc -cpu 486 -m 16 \
  $accel -display none -vga std -rtc base=localtime -no-reboot \
  -drive if=floppy,index=0,format=raw,file=a.img "$@" \
  -drive if=ide,index=0,format=raw,file=c.img -drive if=ide,index=1,format=raw,file=d.img \
  -boot a -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
  -serial file:com1.out -serial file:com2.out -parallel file:lpt1.out -monitor "$monitor" \
  -chardev file,id=pause,path=pause.out -device isa-debugcon,iobase=0x4e9,chardev=pause \
  >qemu.log 2>&1 </dev/null &
qemu=$!
if [ -n "$screen" ]; then
  while kill -0 "$qemu" 2>/dev/null; do
    if [ -s pause.out ]; then
      printf 'pmemsave 0xb8000 4000 "screen.bin"\nsendkey ret\n' >mon.in
      break
    fi
    sleep 0.02
  done
fi
wait "$qemu"
machine=$?
qemu=

# The current directory made to match C: again.
mkdir back
mcopy -s -n -m -i c.img@@32256 :: back/ 2>/dev/null
mirrored=yes
each_entry "$here" restore_entry "$own/stage" "$own/back" || mirrored=no
new_entries "$here" "$own/stage" "$own/back" || mirrored=no
[ -z "$screen" ] || [ ! -f screen.bin ] || cp screen.bin "$screen"

mcopy -n -i d.img@@32256 ::/OUT.TXT ::/STATUS.TXT . 2>/dev/null
[ -f OUT.TXT ] && cat OUT.TXT
if [ "$mirrored" = no ]; then
  echo "$me: what DOS left on C: cannot all be written into $here" >&2
  exit 125
fi
status=$(tr -dc 0-9 2>/dev/null <STATUS.TXT)
if [ -z "$status" ]; then
  if [ "$machine" -eq 124 ] || [ "$machine" -eq 137 ]; then
    echo "$me: FreeDOS ran no program to its end within 50 s" >&2
  else
    why=$(head -n 1 qemu.log)
    echo "$me: FreeDOS ran no program (${why:-qemu ended with status $machine})" >&2
  fi
  exit 125
fi
exit "$status"
