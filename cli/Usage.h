#pragma once
// ladder-calc's usage: the synopsis shown with every usage error, and the
// texts of --help before and after the option list (Options.cpp holds the
// options and their help).

namespace ladder::cli {

extern const char* const kUsage;        // the synopsis lines, each ending in "\n"
extern const char* const kDescription;  // after the synopsis
extern const char* const kFooter;       // after the options
// The same for ladder-calc season.
extern const char* const kSeasonUsage;
extern const char* const kSeasonDescription;
extern const char* const kSeasonFooter;

}  // namespace ladder::cli
