#pragma once
// What ladder-calc does once its command line is read. Each returns the
// exit status.

#include "Options.h"

namespace ladder::cli {

// One sheet: the table, or one JSON object with --json.
int RunOneSheet(const CommandLine& command);
// A batch of sheets, JSON Lines or CSV.
int RunBatch(const CommandLine& command);
// A season of games replayed into standings.
int RunSeason(const SeasonCommandLine& command);

}  // namespace ladder::cli
