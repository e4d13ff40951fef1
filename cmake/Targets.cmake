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
