# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Embeds a data file into the program as a std::string_view of its raw bytes.
#
# Included from CMakeLists.txt it defines korvanex_embed_text(); run as a
# script (cmake -P) with NAME, INPUT and OUTPUT set, it writes the C++ source.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length EQUAL 0)
    set(definition "const std::string_view ${NAME}{};")
  else()
    # Sixteen bytes to a line, each as a character literal '\xHH'.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    string(REGEX REPLACE "(('[^']+',){16})" "\\1\n    " bytes "${bytes}")
    set(definition
      "namespace {\nconst char kData[] = {\n    ${bytes}\n};\n}  // namespace\n\nconst std::string_view ${NAME}{kData, sizeof kData};")
  endif()
  get_filename_component(source_name "${INPUT}" NAME)
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${source_name} when korvanex is built: edit that file.\n"
    "#include <string_view>\n\n"
    "extern const std::string_view ${NAME};\n\n"
    "${definition}\n")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

set(KORVANEX_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# Adds to `target` a generated source that defines `name` as the bytes of
# `input`, rebuilt whenever the data file changes.
function(korvanex_embed_text target name input)
  get_filename_component(input "${input}" ABSOLUTE)
  get_filename_component(stem "${input}" NAME)
  string(MAKE_C_IDENTIFIER "${stem}" stem)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${stem}.cc")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DNAME=${name} -DINPUT=${input}
            -DOUTPUT=${output} -P "${KORVANEX_EMBED_SCRIPT}"
    DEPENDS "${input}" "${KORVANEX_EMBED_SCRIPT}"
    COMMENT "Embedding ${stem} as ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
