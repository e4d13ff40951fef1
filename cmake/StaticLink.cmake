# korvanex is linked statically: one file to copy onto a board, and no shared
# C++ runtime to load on every run from the mailer's hook. Sanitizer and fuzz
# builds need their shared runtimes, so they link normally.

option(KORVANEX_STATIC "Link korvanex statically" ON)

if(KORVANEX_STATIC AND NOT KORVANEX_SANITIZE AND NOT KORVANEX_FUZZ
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_link_options(korvanex PRIVATE -static)
endif()
