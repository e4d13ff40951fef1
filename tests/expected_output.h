// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What korvanex prints, as the end-to-end tests expect it.
#pragma once

#include <string>

#include "texts/texts.h"

inline const std::string kColorPrompt = "Please Enter Color Bulletin Name & Path.\n=>";
inline const std::string kAsciiPrompt = "Please Enter ASCII Bulletin Name & Path.\n=>";
inline const std::string kPrompts = kColorPrompt + kAsciiPrompt;
inline const std::string kCfgError =
    "Error In KORVANEX.CFG.\n"
    "\nDelete KORVANEX.CFG and KORVANEX will make a new CFG file for you.\n";
// What a run that wrote both bulletins prints after any dialog.
inline const std::string kSuccessOutput(VORLAN_ADD);
