# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Reads the table of targets, tools/targets.txt, for CMake: the one place of
# the CMake files that knows the order of its columns.
#
#   korvanex_target_row(<target> <prefix>)
#
# sets <prefix>_<column> for every column of the target's row (the fields
# between "|", without their blanks; "-" where the target has none), and
# stops the configuration when the table has no row for the target.
#
#   korvanex_runner_systems(<variable>)
#
# sets <variable> to "<runner>=<system>" for each runner of the table, the
# file name of the first word of each command of the emulator column: what
# the tests need to know of the program a runner starts.
#
# The emulator column may name several commands, split at ",": the
# program's tests run under each, and the first is the toolchain's.

# The columns of tools/targets.txt, in their order.
set(KORVANEX_TARGET_COLUMNS
  preset system archive kind debian packages emulator emulated machine)

# Sets <prefix>_<column> from the row of the target <target>.
function(korvanex_target_row target prefix)
  file(STRINGS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tools/targets.txt" row
    REGEX "^[ \t]*${target}[ \t]*\\|")
  if(NOT row)
    message(FATAL_ERROR "No row for ${target} in tools/targets.txt")
  endif()
  string(REPLACE "|" ";" fields "${row}")
  foreach(column IN LISTS KORVANEX_TARGET_COLUMNS)
    list(POP_FRONT fields field)
    string(STRIP "${field}" field)
    set(${prefix}_${column} "${field}" PARENT_SCOPE)
  endforeach()
endfunction()

# Sets <variable> to the runners of the table with their systems.
function(korvanex_runner_systems variable)
  file(STRINGS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tools/targets.txt" rows
    REGEX "^[ \t]*[^# \t]")
  list(FIND KORVANEX_TARGET_COLUMNS system system_at)
  list(FIND KORVANEX_TARGET_COLUMNS emulator emulator_at)
  set(pairs "")
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields ${system_at} system)
    list(GET fields ${emulator_at} commands)
    string(STRIP "${system}" system)
    string(REPLACE "," ";" commands "${commands}")
    foreach(command IN LISTS commands)
      separate_arguments(words UNIX_COMMAND "${command}")
      list(GET words 0 runner)
      get_filename_component(runner "${runner}" NAME)
      if(NOT runner STREQUAL "-")
        list(APPEND pairs "${runner}=${system}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES pairs)
  set(${variable} "${pairs}" PARENT_SCOPE)
endfunction()
