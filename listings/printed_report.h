// The printed report, main menu item 3: the listable users as a paged
// report on the printer, in natural record order or in name order. Each
// page has a two-line heading, up to 57 user lines, a footer with the page
// number and a form-feed line; every line ends with CR LF.
#pragma once

#include <string>

#include "listings/output_options.h"
#include "ui/colour_scheme.h"
#include "userfile/user_record.h"

namespace vx {

// 106 characters: code 255 keeps "Press Any key" centred on a line of its
// own in a box of width 26.
extern const std::string PrinterNotReadyText;

// The menu entry: waits for the printer to be ready (Esc gives up, back at
// the backdrop), then PrintUserList with VX.CFG.
void PrintAllUsers(const std::string& userFileSpec, OutputOptions& options, UserRecord& record,
                   const ColourScheme& scheme);

// Confirms the output options (the status line showing `userFileSpec`)
// and prints in natural order, reading each record into `record`; in name
// order it runs PrintSortedUserList. The user file printed is the one the
// configuration file (always VX.CFG) names.
void PrintUserList(const std::string& configName, const std::string& userFileSpec,
                   OutputOptions& options, UserRecord& record, const ColourScheme& scheme);

// Confirms the options and prints in name order; F3, F4 and F5 are
// switched on again when it ends.
void PrintSortedUserList(const std::string& configName, const std::string& userFileSpec,
                         OutputOptions& options, const ColourScheme& scheme);

}  // namespace vx
