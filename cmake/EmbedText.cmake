# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Embeds a data file into the program as a std::string_view of its raw bytes,
# and, for a CP437 text shown on the console, as a second std::string_view of
# its UTF-8 form, which the compiler works out from the same bytes while it
# builds the program (run/cp437.h), so no run has to convert it.
#
# Included from CMakeLists.txt it defines korvanex_embed_text(); run as a
# script (cmake -P) with NAME, INPUT and OUTPUT set, and UTF8_NAME for the
# UTF-8 form, it writes the C++ source.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  set(declarations "extern const std::string_view ${NAME};\n")
  set(includes "#include <string_view>\n")
  if(hex_length EQUAL 0)
    set(data "constexpr std::string_view kText{};")
  else()
    # Sixteen bytes to a line, each as a character literal '\xHH'. CMake's
    # regular expressions know no {16}, so the pattern spells the sixteen out.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    string(REPEAT "'[^']+'," 16 sixteen)
    string(REGEX REPLACE "(${sixteen})" "\\1\n    " bytes "${bytes}")
    set(data
      "constexpr char kData[] = {\n    ${bytes}\n};\nconstexpr std::string_view kText{kData, sizeof kData};")
  endif()
  set(definitions "const std::string_view ${NAME}{kText};\n")
  if(UTF8_NAME)
    string(APPEND includes "\n#include \"run/cp437.h\"\n")
    string(APPEND declarations "extern const std::string_view ${UTF8_NAME};\n")
    string(APPEND data
      "\nconstexpr auto kUtf8 = utf8_array<utf8_size(kText)>(kText);")
    string(APPEND definitions
      "const std::string_view ${UTF8_NAME}{kUtf8.data(), kUtf8.size()};\n")
  endif()
  get_filename_component(source_name "${INPUT}" NAME)
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${source_name} when korvanex is built: edit that file.\n"
    "${includes}\n"
    "${declarations}\n"
    "namespace {\n${data}\n}  // namespace\n\n"
    "${definitions}")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

set(KORVANEX_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# Adds to `target` a generated source that defines `name` as the bytes of
# `input`, rebuilt whenever the data file changes. With UTF8_NAME <name> it
# also defines that name as the text's UTF-8 form, the text read as CP437.
function(korvanex_embed_text target name input)
  cmake_parse_arguments(PARSE_ARGV 3 embed "" "UTF8_NAME" "")
  get_filename_component(input "${input}" ABSOLUTE)
  get_filename_component(stem "${input}" NAME)
  string(MAKE_C_IDENTIFIER "${stem}" stem)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${stem}.cc")
  set(utf8_definition "")
  if(embed_UTF8_NAME)
    set(utf8_definition "-DUTF8_NAME=${embed_UTF8_NAME}")
  endif()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DNAME=${name} ${utf8_definition}
            -DINPUT=${input} -DOUTPUT=${output} -P "${KORVANEX_EMBED_SCRIPT}"
    DEPENDS "${input}" "${KORVANEX_EMBED_SCRIPT}"
    COMMENT "Embedding ${stem} as ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
