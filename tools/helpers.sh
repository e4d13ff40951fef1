# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Sourced by every script of tools/, bench/ and .ci/: what they share.
# Installing Debian packages (need_packages, need_architecture) and any other
# write outside a script's own scratch space go through as_root: directly as
# root, else through sudo. Another apt run in progress is waited for rather
# than failed on. Also here: fail, the table of targets (tools/targets.txt),
# the sections and tables of a Markdown file, the release's maintainer, the
# example KORVANEX.CFG, a scratch build of a preset, and the release time
# with the archives made from staged trees, so that the same tree gives the
# same bytes on every machine, whatever its umask, clock, user or file
# system order.

# The checkout this file belongs to.
korvanex_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Ends the script with status 1 after one line on standard error naming the
# script and the reason ($*).
fail() {
  echo "${0##*/}: $*" >&2
  exit 1
}

# Runs "$@" as root: directly when root already, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# Installs the Debian packages named that are not there yet, all in one apt
# run, updating the package lists once first. A name:arch of a foreign
# architecture adds that architecture to dpkg first (need_architecture).
# All it says goes to standard error, so a script's standard output stays
# its own (tools/release.sh prints a line per file made, tools/deb.sh a
# path).
need_packages() {
  local missing=() pkg tries=0
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  for pkg in "${missing[@]}"; do
    [[ "$pkg" != *:* ]] || need_architecture "${pkg##*:}"
  done
  {
    echo "Installing ${missing[*]}"
    if [ -z "${KORVANEX_APT_UPDATED:-}" ]; then
      # apt-get update does not wait for the lists' lock itself.
      until as_root apt-get -o DPkg::Lock::Timeout=600 update; do
        tries=$((tries + 1))
        [ "$tries" -lt 60 ] || fail "apt-get update failed $tries times"
        sleep 10
      done
      export KORVANEX_APT_UPDATED=1
    fi
    as_root env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
  } >&2
}

# Adds the foreign Debian architecture $1 when dpkg does not know it yet, so
# that its packages ("wine32:i386") can be installed; the package lists are
# then updated again. What it says goes to standard error.
need_architecture() {
  local arch=$1
  [ "$arch" = "$(dpkg --print-architecture)" ] && return 0
  dpkg --print-foreign-architectures | grep -qx "$arch" && return 0
  echo "Adding the Debian architecture ${arch}" >&2
  as_root dpkg --add-architecture "$arch" >&2
  unset KORVANEX_APT_UPDATED
}

# The rows of tools/targets.txt, one a line, fields split by "|" without the
# blanks around them, each for read_target.
target_rows() {
  awk -F '|' '
    /^[[:space:]]*(#|$)/ { next }
    {
      line = ""
      for (i = 1; i <= NF; i++) {
        gsub(/^[[:space:]]+|[[:space:]]+$/, "", $i)
        line = line (i > 1 ? "|" : "") $i
      }
      print line
    }' "$korvanex_root/tools/targets.txt"
}

# Prints the names of the columns of tools/targets.txt, in their order: the
# one place of the scripts that knows it.
target_columns() {
  echo preset system archive kind debian packages emulator emulated machine
}

# Sets one variable per column of tools/targets.txt, named as target_columns
# says, from the row $1 of target_rows, and target_extra to whatever the row
# has past its last column (empty for a good row). A caller that must keep
# its own variables of those names declares `local $(target_columns)
# target_extra` first.
read_target() {
  local -a names
  read -ra names <<<"$(target_columns)"
  # shellcheck disable=SC2034 # read by the callers
  IFS='|' read -r "${names[@]}" target_extra <<<"$1"
}

# Sets machine_format, what the format check of the target whose row was
# read last must report (readelf's machine, objdump's PE format, file's
# words), and machine_arch, the newest ARM architecture its code may use or
# "" when the machine column names none: only a "/" followed by an ARM
# architecture ("ARM/v6") splits the column, since a machine's own name may
# hold a "/" ("IBM S/390").
split_machine() {
  machine_format=$machine machine_arch=""
  if [[ "$machine" =~ ^(.*)/(v[0-9][0-9A-Z-]*)$ ]]; then
    # shellcheck disable=SC2034 # read by the callers
    machine_format=${BASH_REMATCH[1]} machine_arch=${BASH_REMATCH[2]}
  fi
}

# Sets program, the file name of korvanex built for the system $1 (a value
# of the system column); format, how that file's headers are read: elf
# (readelf), pe (objdump) or mz (file: Debian's objdump does not know a DOS
# program); and layout, where its release archive puts its files: folder
# (all in korvanex-<version>/) or flat (8.3 names at the top, as DOS's
# unzip tools want them). Fails for a system it does not know.
describe_system() {
  # shellcheck disable=SC2034 # read by the callers
  case "$1" in
    linux) program=korvanex format=elf layout=folder ;;
    windows) program=korvanex.exe format=pe layout=folder ;;
    dos) program=KORVANEX.EXE format=mz layout=flat ;;
    *) fail "tools/targets.txt gives the system ${1:-(none)}, which tools/helpers.sh does not know" ;;
  esac
}

# Sets the variables of every column (read_target) from the row of the
# target $1, and program, format and layout from its system
# (describe_system); fails for a target the table does not have.
describe_target() {
  local row
  row=$(target_rows | awk -F '|' -v name="$1" '$1 == name')
  [ -n "$row" ] || fail "no target $1 in tools/targets.txt"
  read_target "$row"
  describe_system "$system"
}

# The emulators of the target whose row was read last (read_target), one
# command a line: the emulator column split at ",", a runner of a checkout's
# own (tools/...) by its absolute path in the checkout $1 (this one when not
# given), since the tests start it from their scratch directories.
target_emulators() {
  local root=${1:-$korvanex_root} command
  local -a commands
  IFS=, read -ra commands <<<"$emulator"
  for command in "${commands[@]}"; do
    command=$(sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$command")
    [[ "$command" != tools/* ]] || command="$root/$command"
    echo "$command"
  done
}

# True when this machine can run the emulator command $1 (as
# target_emulators gives it); else, in CI ($CI=true), fails the script
# naming $2, what the runner was wanted for, and elsewhere says in one line
# that $2 skips, and why. A runner of the checkout's own answers
# --available after its own options (tools/dos_runner.py --emulator freedos
# --kernel 2040 --available); any other (wine, qemu's) is taken to be
# there, as its packages are installed.
runner_available() {
  local runner=$1 what=$2 why
  local -a command
  [[ "$runner" == "$korvanex_root"/tools/* ]] || return 0
  read -ra command <<<"$runner"
  why=$("${command[@]}" --available 2>&1) && return 0
  [ "${CI:-}" != true ] || fail "CI cannot run ${what}: ${why}"
  echo "-- ${what} skips: ${why}"
  return 1
}

# The CI check that runs the test suite against the target whose row was
# read last (read_target): tools/test.sh, which .ci/run runs first, for this
# machine's own build (no emulator); for a cross build the check of
# .ci/checks/ that runs tools/emulated-suite.sh for its system; nothing when
# no check runs it.
target_suite_check() {
  if [ "$emulator" = - ]; then
    echo tools/test.sh
  else
    case "$system" in
      linux) echo 45-linux-cross.sh ;;
      windows) echo 40-windows.sh ;;
      dos) echo 48-dos.sh ;;
    esac
  fi
}

# The presets of the rows of the table for which the command "$@"
# succeeds, run with that row's columns read (read_target), one a line, in
# the order of the table.
targets_where() {
  local row
  # shellcheck disable=SC2046 # the names of the columns
  local $(target_columns) target_extra
  while IFS= read -r row; do
    read_target "$row"
    if "$@"; then echo "$preset"; fi
  done < <(target_rows)
}

# True when the CI check $1 runs the test suite of the row read last.
suite_check_is() { [ "$(target_suite_check)" = "$1" ]; }

# True when the row read last is of the system $1.
system_is() { [ "$system" = "$1" ]; }

# The targets whose test suite the CI check $1 runs (target_suite_check),
# one preset a line, in the order of the table.
suite_targets() { targets_where suite_check_is "$1"; }

# The targets of the system $1 (a value of the system column), one preset a
# line, in the order of the table.
system_targets() { targets_where system_is "$1"; }

# Sets dos_target to the first DOS target of the table and describes it
# (describe_target), for the DOS build a check or the suite makes; fails
# when the table has none.
describe_dos_target() {
  dos_target=$(system_targets dos | head -n 1)
  [ -n "$dos_target" ] || fail "tools/targets.txt has no DOS target"
  describe_target "$dos_target"
}

# --- Markdown tables ---------------------------------------------------

# The lines of the section of the Markdown file $1 whose heading is the line
# $2, up to the next heading of that level or above (outside code blocks).
markdown_section() {
  awk -v heading="$2" '
    /^```/ { fenced = !fenced }
    !fenced && $0 == heading { inside = 1; level = index($0, " "); next }
    inside && !fenced && /^#+ / && index($0, " ") <= level { inside = 0 }
    inside' "$1"
}

# The rows of the tables (not their header or the rule beneath it) of the
# section of the Markdown file $1 whose heading is the line $2
# (markdown_section).
section_table() {
  markdown_section "$1" "$2" | awk '
    /^```/ { fenced = !fenced }
    fenced || !/^\|/ { seen = 0 }
    !fenced && /^\|/ { if (++seen > 2) print }'
}

# The cell $2 (from 1) of the table row $1, without its blanks and backticks.
cell() {
  awk -F '|' -v n="$(($2 + 1))" '{ gsub(/`/, "", $n); gsub(/^ +| +$/, "", $n); print $n }' <<<"$1"
}

# A stamp as korvanex writes it, "Fri Jun 05 09:03:07 2026", as an extended
# regular expression (grep -E, sed -E).
stamp_pattern='[A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}'

# Runs tools/emulated-suite.sh for the targets whose suite is the check $1
# (its file name), failing when the table gives it none.
run_suites_of() {
  local targets
  mapfile -t targets < <(suite_targets "$1")
  [ ${#targets[@]} -gt 0 ] || fail "tools/targets.txt gives $1 no target"
  "$korvanex_root/tools/emulated-suite.sh" "${targets[@]}"
}

# Sets DEBFULLNAME and DEBEMAIL, the maintainer of a package built here, to
# the author of the checkout's last commit unless both are set already, and
# exports them.
default_maintainer() {
  if [ -z "${DEBFULLNAME:-}" ] || [ -z "${DEBEMAIL:-}" ]; then
    DEBFULLNAME=$(git -C "$korvanex_root" log -1 --format=%an)
    DEBEMAIL=$(git -C "$korvanex_root" log -1 --format=%ae)
  fi
  export DEBFULLNAME DEBEMAIL
}

# Puts the example configuration, docs/example/KORVANEX.CFG (bulletins
# NEWS.ANS and NEWS.ASC beside it), into the directory $1.
example_config() {
  cp "$korvanex_root/docs/example/KORVANEX.CFG" "$1/KORVANEX.CFG"
}

# The examples a sysop of the system $1 (a value of the system column)
# copies, which its release files carry, one path of the checkout a line,
# sorted: the files at the top of docs/examples/ for Linux (the hook, the
# binkd, cron and systemd lines, the board's setup), those of
# docs/examples/windows/ and docs/examples/dos/ for Windows and DOS.
system_examples() {
  local dir="$korvanex_root/docs/examples"
  case "$1" in
    linux) ;;
    windows | dos) dir="$dir/$1" ;;
    *) fail "tools/helpers.sh knows no examples of the system ${1:-(none)}" ;;
  esac
  find "$dir" -maxdepth 1 -type f | LC_ALL=C sort
}

# The names an archive of a release holds for the system $1, in the folder
# $2 (korvanex-<version>), one a line, in the order tar and zip list them
# (by name, byte for byte): the one list of what each release file holds,
# which tools/release.sh's archive_files makes, .ci/checks/60-release.sh
# finds in every archive and .ci/checks/08-readme-targets.sh finds in the
# README's "Installing from the release file". Its examples are those of
# the system (system_examples), in examples/ for Linux, beside the program
# for Windows and DOS; a DOS archive has no folder, its names at its top.
archive_contents() {
  local system=$1 folder=$2 example
  case "$system" in
    dos)
      {
        printf '%s\n' FILE_ID.DIZ KORVANEX.EXE LICENSE.TXT README.TXT
        while IFS= read -r example; do echo "${example##*/}"; done < <(system_examples dos)
      } | LC_ALL=C sort
      ;;
    linux)
      printf '%s\n' "$folder/" "$folder/CHANGELOG.md" "$folder/LICENSE" \
        "$folder/README.md" "$folder/examples/"
      while IFS= read -r example; do echo "$folder/examples/${example##*/}"; done < <(system_examples linux)
      printf '%s\n' "$folder/korvanex" "$folder/korvanex.1"
      ;;
    windows)
      {
        printf '%s\n' "$folder/" "$folder/CHANGELOG.md" "$folder/LICENSE" "$folder/README.md" \
          "$folder/docs/" "$folder/docs/korvanex.txt" "$folder/docs/windows.md" "$folder/korvanex.exe"
        while IFS= read -r example; do echo "$folder/${example##*/}"; done < <(system_examples windows)
      } | LC_ALL=C sort
      ;;
    *) fail "tools/helpers.sh does not know what an archive for ${system:-(none)} holds" ;;
  esac
}

# The Debian packages that build korvanex and run its test suite natively:
# the compiler, CMake, GoogleTest, setpriv (util-linux), with which the
# tests run korvanex as another user, strace, with which they fail a chosen
# system call of a run, and Python 3, which checks the golden files.
native_suite_packages=(g++ cmake make libgtest-dev util-linux strace python3)

# The number of jobs of the presets' builds ($1 build) or tests ($1 test):
# the hidden presets "parallel" of CMakePresets.json, which every preset
# inherits, say it once for the presets and for the scripts' own builds and
# ctest runs.
preset_jobs() {
  need_packages jq
  jq -er --arg kind "$1" \
    'if $kind == "build" then .buildPresets else .testPresets end
     | .[] | select(.name == "parallel")
     | if $kind == "build" then .jobs else .execution.jobs end' \
    "$korvanex_root/CMakePresets.json"
}

# Configures the preset $1 into the scratch directory $2, with the preset's
# own settings and nothing cached from elsewhere, and builds it there
# (targets after $2, else all) with as many jobs as the presets' builds.
scratch_build() {
  local preset=$1 dir=$2 jobs
  shift 2
  jobs=$(preset_jobs build)
  cmake --preset "$preset" -B "$dir" >/dev/null
  cmake --build "$dir" --parallel "$jobs" ${1:+--target "$@"} >/dev/null
}

# --- Release archives --------------------------------------------------

# Exports SOURCE_DATE_EPOCH, the time every released file carries: the time
# of the last commit of the checkout at $1 unless it is already set. Fails
# when it is not set and $1 is no git checkout.
set_source_date_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$1" log -1 --format=%ct 2>/dev/null) || return 1
  fi
  export SOURCE_DATE_EPOCH
}

# Gives the tree at $1 fixed modes (0755 for directories and programs, 0644
# for everything else) and SOURCE_DATE_EPOCH as every entry's time.
normalise_tree() {
  local tree=$1
  find "$tree" -type d -exec chmod 0755 {} +
  find "$tree" -type f -perm /111 -exec chmod 0755 {} +
  find "$tree" -type f ! -perm /111 -exec chmod 0644 {} +
  find "$tree" -exec touch -h -d "@${SOURCE_DATE_EPOCH}" {} +
}

# Writes the tree $2 (a name inside the directory $1) into the gzipped tar
# $3: entries sorted by name, owned by 0:0 with no user names, one time for
# all, no access or change times, and gzip without name or time.
reproducible_tar() {
  local dir=$1 name=$2 out=$3
  normalise_tree "$dir/$name"
  LC_ALL=C tar -C "$dir" --create --sort=name --format=posix \
    --pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime \
    --mtime="@${SOURCE_DATE_EPOCH}" --owner=0 --group=0 --numeric-owner \
    --file=- "$name" | gzip -9n >"$out"
}

# Writes the tree $2 (a name inside the directory $1) into the zip $3:
# entries sorted by name, times in UTC, no extra Unix fields (owners, access
# times).
reproducible_zip() {
  local dir=$1 name=$2 out=$3
  normalise_tree "$dir/$name"
  rm -f "$out"
  (cd "$dir" && find "$name" -print | LC_ALL=C sort |
    TZ=UTC zip -q -X -9 "$out" -@)
}

# Writes the files of the directory $1, without a folder, into the zip $2,
# the same way.
reproducible_flat_zip() {
  local dir=$1 out=$2
  normalise_tree "$dir"
  rm -f "$out"
  (cd "$dir" && find . -type f -printf '%P\n' | LC_ALL=C sort |
    TZ=UTC zip -q -X -9 "$out" -@)
}
