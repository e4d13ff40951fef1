# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# KORVANEX.EXE for DOS (KORVANEX_DOS, set by its toolchain file): real-mode
# code for a 386 or later, linked by src/dos/dos.ld into one 64 KiB segment
# behind an MZ header, with the DOS layer of src/dos/ as its only runtime.
# Linux's hardening and static link do not apply (cmake/Hardening.cmake and
# cmake/StaticLink.cmake leave it alone): the protections need a C library
# and a protected-mode processor that DOS has not.

if(NOT KORVANEX_DOS)
  return()
endif()

set(dos_script "${PROJECT_SOURCE_DIR}/src/dos/dos.ld")
# Each function and object in a section of its own, and what nothing calls
# left out: the segment has room for little else than what the run uses.
# The shared code's few facts of the system (the line bound, the usage)
# know DOS by this.
target_compile_definitions(korvanex_core PUBLIC KORVANEX_DOS)
# Optimised for size, after the build type's own level.
target_compile_options(korvanex_core PUBLIC -Os -ffunction-sections -fdata-sections)
# The DOS layer's contract with the shared code, first in every file the
# DOS build compiles, KORVANEX.EXE's and the DOS test programs': a mode or
# flag the layer does not give fails the compile where the compiler sees it.
target_compile_options(korvanex_core PUBLIC
  "SHELL:-include ${PROJECT_SOURCE_DIR}/src/dos/libc_contract.h")

# Makes the executable target <target> the DOS program <name>.EXE, linked
# as KORVANEX.EXE is, with its link map <name>.map beside it.
function(korvanex_dos_program target name)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${name}
    SUFFIX .EXE
    LINK_DEPENDS "${dos_script}")
  # One segment holds the code and the data, so its write and execute
  # rights are one; DOS has no use for a build ID.
  target_link_options(${target} PRIVATE
    -nostdlib -static
    "-Wl,-T,${dos_script}"
    -Wl,--gc-sections
    -Wl,--no-warn-rwx-segments -Wl,--build-id=none
    "-Wl,-Map,${PROJECT_BINARY_DIR}/${name}.map")
  # The runtime and the shared code meet only at link time, in both
  # directions (operator new reports through the messages).
  target_link_libraries(${target} PRIVATE -Wl,--start-group korvanex_core -Wl,--end-group)
  # The link makes an ELF file, which objcopy turns into the bytes DOS
  # loads, in place. Written by ld itself, those bytes would miss what ld
  # does only for ELF: dropping the sections nothing uses (the templates'
  # own bytes among them), and resolving a reference to an inline
  # function's static data (the digit pairs of std::to_string) whose copy
  # it dropped for another object's, which it left as 0.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_OBJCOPY}" -O binary "$<TARGET_FILE:${target}>" "$<TARGET_FILE:${target}>"
    VERBATIM)
endfunction()

korvanex_dos_program(korvanex KORVANEX)

# The DOS tools of the checks, the tests and the benchmark, each a .COM
# program beside KORVANEX.EXE, assembled from one file of the source tree:
# PROBE.COM measures a run's use of the segment, FAULTS.COM gives the next
# program a fault that DOSBox never gives, KEYS.COM types its answers at
# the console, HOLD.COM holds a file open for the next program, for SHARE
# to refuse it.
function(dos_com_tool name source)
  set(com "${PROJECT_BINARY_DIR}/${name}.COM")
  set(from "${PROJECT_SOURCE_DIR}/${source}")
  add_custom_command(OUTPUT "${com}"
    COMMAND "${CMAKE_CXX_COMPILER}" -m32 -nostdlib -static -no-pie
            -Wl,--build-id=none -Wl,-N -Wl,-Ttext=0x100 -Wl,-e,_start -Wl,--oformat=binary
            -o "${com}" "${from}"
    DEPENDS "${from}" "${PROJECT_SOURCE_DIR}/tests/dos/read_decimal.inc"
    COMMENT "Assembling ${name}.COM"
    VERBATIM)
  add_custom_target("dos_${name}" ALL DEPENDS "${com}")
endfunction()
dos_com_tool(PROBE tests/dos/segment_probe.S)
dos_com_tool(FAULTS tests/dos/fault_injector.S)
dos_com_tool(KEYS tests/dos/type_keys.S)
dos_com_tool(HOLD tests/dos/hold_file.S)

# RUNFAULT.EXE (tests/dos/runtime_faults.cc): the DOS runtime of
# KORVANEX.EXE, linked the same way, with a main that ends the run through
# one of the runtime's failure exits, for the DOS tests.
add_executable(korvanex_runtime_faults "${PROJECT_SOURCE_DIR}/tests/dos/runtime_faults.cc")
korvanex_dos_program(korvanex_runtime_faults RUNFAULT)
# LIBCALLS.EXE (tests/dos/libc_calls.cc): the DOS layer of KORVANEX.EXE,
# linked the same way, with a main that makes the C library calls its
# command line names, with modes and flags the compiler cannot see.
add_executable(korvanex_libc_calls "${PROJECT_SOURCE_DIR}/tests/dos/libc_calls.cc")
korvanex_dos_program(korvanex_libc_calls LIBCALLS)
# LEAVE.COM (tests/dos/leave_memory.S) leaves the next program only the
# conventional memory a test asks for.
dos_com_tool(LEAVE tests/dos/leave_memory.S)
# LEVEL.COM (tests/dos/exit_level.S) ends with the ERRORLEVEL a test asks
# for, as a mailer ends a session before its batch file runs.
dos_com_tool(LEVEL tests/dos/exit_level.S)

# The DOS benchmark's programs (bench/dos.py). MEASURE.COM
# (bench/dos_measure.S) runs a program for it, marking or counting what the
# program makes DOS do.
dos_com_tool(MEASURE bench/dos_measure.S)
# FLOOR.COM (bench/dos_floor.S), the floor: linked with the core library
# for the built files and the panel it writes, KORVANEX.EXE's own bytes,
# packed behind its code (-N) as the .COM's one segment, with its link
# map FLOOR.map beside it, which gives the benchmark the floor's memory.
set(floor_source "${PROJECT_SOURCE_DIR}/bench/dos_floor.S")
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/FLOOR.COM"
  COMMAND "${CMAKE_CXX_COMPILER}" -m32 -nostdlib -static -no-pie
          -Wl,--build-id=none -Wl,-N -Wl,--no-warn-rwx-segments -Wl,--gc-sections
          -Wl,-Ttext=0x100 -Wl,-e,_start "-Wl,-Map,${PROJECT_BINARY_DIR}/FLOOR.map"
          -o "${PROJECT_BINARY_DIR}/FLOOR.elf" "${floor_source}" "$<TARGET_FILE:korvanex_core>"
  COMMAND "${CMAKE_OBJCOPY}" -O binary "${PROJECT_BINARY_DIR}/FLOOR.elf"
          "${PROJECT_BINARY_DIR}/FLOOR.COM"
  DEPENDS "${floor_source}" korvanex_core
  COMMENT "Assembling FLOOR.COM"
  VERBATIM)
add_custom_target(dos_FLOOR ALL DEPENDS "${PROJECT_BINARY_DIR}/FLOOR.COM")
