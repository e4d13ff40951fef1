# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Embeds a data file into the program as a std::string_view of its raw bytes,
# and, where the program needs the text in another form, as a second
# std::string_view of that form: the compiler works it out from the same
# bytes while it builds the program, so no run has to.
#
# Included from CMakeLists.txt it defines korvanex_embed_text(); run as a
# script (cmake -P) with NAME, INPUT, LABEL (the data file's path in the
# source tree) and OUTPUT set, and FORM_NAME, FORM_HEADER and FORM for the
# second form, it writes the C++ source.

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
  if(FORM_NAME)
    # A data file the form's function refuses (it throws, so no constant
    # comes out) fails the static assertion first, which names the file;
    # the errors after it give the function's reason.
    set(includes "#include <cstddef>\n#include <string_view>\n#include <type_traits>\n")
    string(APPEND includes "\n#include \"${FORM_HEADER}\"\n")
    string(APPEND declarations "extern const std::string_view ${FORM_NAME};\n")
    string(APPEND data
      "\n\n// True when the compiler can work out the form of `Text`.\n"
      "template <const std::string_view& Text>\n"
      "concept FormBuilds =\n"
      "    requires { typename std::integral_constant<std::size_t, ${FORM}_size(Text)>; };\n"
      "static_assert(FormBuilds<kText>,\n"
      "              \"${LABEL}: korvanex cannot be built from this file; the next error says why\");\n"
      "\nconstexpr auto kForm = ${FORM}_array<${FORM}_size(kText)>(kText);")
    string(APPEND definitions
      "const std::string_view ${FORM_NAME}{kForm.data(), kForm.size()};\n")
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
# `input`, rebuilt whenever the data file changes.
#
# With FORM <form name> <header> <function> it also defines <form name> as
# the text's other form, which <header> makes at compile time:
# <function>_size(text) gives its length N and <function>_array<N>(text) its
# bytes, both constexpr.
function(korvanex_embed_text target name input)
  cmake_parse_arguments(PARSE_ARGV 3 embed "" "" "FORM")
  get_filename_component(input "${input}" ABSOLUTE)
  get_filename_component(stem "${input}" NAME)
  string(MAKE_C_IDENTIFIER "${stem}" stem)
  file(RELATIVE_PATH label "${PROJECT_SOURCE_DIR}" "${input}")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${stem}.cc")
  set(form_definitions "")
  if(embed_FORM)
    list(LENGTH embed_FORM form_length)
    if(NOT form_length EQUAL 3)
      message(FATAL_ERROR "korvanex_embed_text: FORM takes a name, a header and a function")
    endif()
    list(GET embed_FORM 0 form_name)
    list(GET embed_FORM 1 form_header)
    list(GET embed_FORM 2 form)
    set(form_definitions -DFORM_NAME=${form_name} -DFORM_HEADER=${form_header}
                         -DFORM=${form})
  endif()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DNAME=${name} ${form_definitions}
            -DINPUT=${input} -DLABEL=${label} -DOUTPUT=${output}
            -P "${KORVANEX_EMBED_SCRIPT}"
    DEPENDS "${input}" "${KORVANEX_EMBED_SCRIPT}"
    COMMENT "Embedding ${stem} as ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
