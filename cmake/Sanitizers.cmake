# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build: the
# core library carries the flags as usage requirements, so korvanex and every
# test program that links it are instrumented too. Any report stops the
# program at once (no recovery), so a fault can never pass as a success.

option(KORVANEX_SANITIZE
  "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# The sanitizers korvanex is checked under.
set(KORVANEX_SANITIZERS "address,undefined")

# Adds the sanitizer flags to `target` as public compile and link options.
function(korvanex_sanitize target)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR
      "KORVANEX_SANITIZE needs GCC or Clang, not ${CMAKE_CXX_COMPILER_ID}")
  endif()
  set(flags
    -fsanitize=${KORVANEX_SANITIZERS}
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  target_compile_options(${target} PUBLIC ${flags})
  target_link_options(${target} PUBLIC ${flags})
endfunction()

if(KORVANEX_SANITIZE)
  korvanex_sanitize(korvanex_core)
endif()
