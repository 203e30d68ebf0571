/*
 * Holds the help texts of the plain command and of its season command as constant strings, a
 * synopsis, a description and a footer for each. Adjacent literals are joined into one string, so
 * a line break appears only where a literal contains \n. The definitions are const at namespace
 * scope, so other files can link to them only if an extern declaration comes before them, which is
 * why the include has to stay above.
 */
#include "Usage.h"

// The texts of --help around the option list. The man page and the README
// say the same at more length; documented_examples_test.py and
// usage_agrees_test.py hold them to what these say.

namespace ladder::cli {

// The last two lines repeat kSeasonUsage, with seven spaces where that text has "Usage: ", so a
// changed season option must be edited in both. The continuation lines are indented to start under
// the first option.
const char* const kUsage =
    "Usage: ladder-calc [OPTIONS] RATING [RATING [RATING [RATING]]]\n"
    "       ladder-calc --jsonl [FILE] [--numbers] [-j N]\n"
    "       ladder-calc --csv [FILE] [--numbers] [-j N] [--delimiter C] [--rating-columns NAMES]\n"
    "                         [--status-columns NAMES]\n"
    "       ladder-calc season [--jsonl | --csv] [--status FILE] [--start N] [--log FILE]\n"
    "                          [--plot FILE.svg] [--players NAMES] [--delimiter C] [GAMES]\n";

// The "-" described here is the one SheetTable prints for a row not written in a completed run. A
// failed run leaves such rows out instead, which the exit status part of kFooter covers with
// "after the rows written before it".
const char* const kDescription =
    "Rating points of ranked (\"ladder\") games, exactly as the calculator's \"Processar\"\n"
    "gives them. Rows 1 to 4 take the RATING texts as typed; rows not given hold \"0\".\n"
    "Two players (rows 3 and 4 at 0) are rated head to head, three or four as a knockout\n"
    "(row 4 only when not 0). The table lists, per row, the points gained on a win\n"
    "(Ganha), the points lost on a loss (Perde) and the chance of winning (Prob); a row\n"
    "the run did not evaluate shows \"-\" and keeps its start value.\n";

// The JSON Lines and CSV examples show the same sheet, so their numbers must change together: 1200
// with status 1 against 1000 gives 7, 22, 76 and 37, 12, 24 in both. The CSV has no status2
// column, which counts as 0 like the second status in the JSON. The percent signs are there
// because that command lacks --numbers, and the empty cells after 24% are the results of rows 3
// and 4 and the error. In the printf example the doubled backslash makes the help show \n for the
// shell to pass on. The last line has no line break of its own.
const char* const kFooter =
    "JSON Lines (--jsonl): one JSON object per line,\n"
    "  {\"ratings\": [up to 4 texts or integers], \"status\": [up to 4 of 0 or 1]}\n"
    "where status 1 is \"MAIS de 30 jogos\"; missing ratings are \"0\", missing statuses 0.\n"
    "Other members (a game id, a date, names) are copied, in order, into the answer.\n"
    "Every input line gets one output line, in order:\n"
    "  {\"rows\": [R1, R2, R3, R4], \"error\": E}\n"
    "each R null for a row the run did not write, or [\"win\", \"loss\", \"prob\"]\n"
    "([win, loss, percent] with --numbers); E null or the failure's message. A line\n"
    "that is not such an object gets {\"invalid\": \"line N: what is wrong\"}.\n"
    "\n"
    "A season file, with game ids kept, and its answers as numbers:\n"
    "  $ cat season.jsonl\n"
    "  {\"game\": 101, \"ratings\": [\"1200\", \"1000\"], \"status\": [1, 0]}\n"
    "  {\"game\": 102, \"ratings\": [1500, 1400, 1300]}\n"
    "  $ ladder-calc --jsonl --numbers season.jsonl\n"
    "  {\"game\": 101, \"rows\": [[7, 22, 76], [37, 12, 24], null, null], \"error\": null}\n"
    "  {\"game\": 102, \"rows\": [[22, 27, 55], [35, 14, 30], [42, 7, 15], null], \"error\": null}\n"
    "\n"
    "CSV (--csv): a header row, then one sheet per row. Ratings and statuses come from\n"
    "the columns rating1..rating4 and status1..status4 (or those that --rating-columns\n"
    "and --status-columns name); a missing column or an empty cell is a missing entry.\n"
    "Every column is kept, and win1, loss1, prob1, ..., prob4 and error are added:\n"
    "  $ cat season.csv\n"
    "  game,players,rating1,rating2,status1\n"
    "  101,\"Ana, Bo\",1200,1000,1\n"
    "  $ ladder-calc --csv season.csv\n"
    "  game,players,rating1,rating2,status1,win1,loss1,prob1,win2,...,prob4,error\n"
    "  101,\"Ana, Bo\",1200,1000,1,7,22,76%,37,12,24%,,,,,,,\n"
    "The separator (comma, semicolon or tab) is found from the header, or set with\n"
    "--delimiter; the answer keeps it, the line ends, a byte order mark and UTF-16.\n"
    "A row that cannot be read gets its message in error (\"row N: what is wrong\").\n"
    "\n"
    "Examples:\n"
    "  ladder-calc 1200 1000             two players, both with fewer than 30 games\n"
    "  ladder-calc -m 1 2400 2200        row 1 has played more than 30 games\n"
    "  ladder-calc 1500 1400 1300 1200   a knockout of four\n"
    "  ladder-calc --json 1200 1000      the result as one JSON object\n"
    "  ladder-calc --jsonl season.jsonl  one result line per line of season.jsonl\n"
    "  ladder-calc --csv season.csv      season.csv with the results appended\n"
    "  printf '{\"ratings\": [\"1200\", \"1000\"]}\\n' | ladder-calc --jsonl\n"
    "\n"
    "A RATING that starts with \"-\" and no digit needs \"--\" before the ratings.\n"
    "\n"
    "Exit status: 0 on success; 1 when the sheet fails (the failure's text goes to\n"
    "standard error, after the rows written before it); 2 on a usage error, an\n"
    "input or output error, or a batch with any invalid line or row; 130 or 143\n"
    "when SIGINT or SIGTERM stopped a batch (the lines read before are answered).";

// Same synopsis as the season lines of kUsage; keep the two alike.
const char* const kSeasonUsage =
    "Usage: ladder-calc season [--jsonl | --csv] [--status FILE] [--start N] [--log FILE]\n"
    "                          [--plot FILE.svg] [--players NAMES] [--delimiter C] [GAMES]\n";

// Since each game uses the ratings left by the games before it, the order of the file changes the
// result. With the sheet of 1200 (status 1) against 1000 from kFooter, a win by row 1 leaves 1207
// and 988, and a win by row 2 leaves 1178 and 1037.
const char* const kSeasonDescription =
    "A ladder's season: the games of GAMES in file order, each the calculator's\n"
    "\"Processar\" on the sheet of its players (rows 1 to 4 in the order listed, each\n"
    "rated as it stands then, \"MAIS de 30 jogos\" once 30 games are counted). The\n"
    "winner gains its Ganha points, every other player loses its Perde points. The\n"
    "standings list the players by rating, highest first (equal ratings by name).\n";

// Names in the disconnected cell are split by "|" because comma, semicolon and tab can each be the
// CSV separator. A rating of 0 refuses the season because a 0 in row 3 or 4 means an empty seat on
// the sheet. The exit statuses differ from those in kFooter: an unreadable line gives 1 here, as
// it refuses the whole season, but 2 in a batch, where the other lines are still answered. The
// second and third examples belong together, the standings written to end.jsonl being read back
// through --status.
const char* const kSeasonFooter =
    "GAMES as JSON Lines, one game per line (other members, such as a date, ignored):\n"
    "  {\"game\": \"g1\", \"players\": [\"ana\", \"bruno\"], \"winner\": \"ana\", \"disconnected\": []}\n"
    "or as CSV with the columns game, player1 to player4, winner and disconnected\n"
    "(names separated by \"|\"); the separator, a byte order mark and UTF-16 are found\n"
    "as with --csv. A game has 2 to 4 players; its disconnected players lose.\n"
    "\n"
    "A game that breaks a rule refuses the whole season, and nothing is written: fewer\n"
    "than 2 or more than 4 players, a player listed twice, no winner, a winner who is\n"
    "not a player of the game or who disconnected, a line that cannot be read, a sheet\n"
    "that fails, or a rating of 0 that would leave a seat empty.\n"
    "\n"
    "Examples:\n"
    "  ladder-calc season games.jsonl                    the standings as a table\n"
    "  ladder-calc season --jsonl games.jsonl > end.jsonl\n"
    "  ladder-calc season --status end.jsonl next.jsonl  carry the players over\n"
    "  ladder-calc season --plot chart.svg games.csv     and draw the ratings\n"
    "\n"
    "Exit status: 0 on success; 1 when a game refuses the season; 2 on a usage\n"
    "error or an input or output error.";

}  // namespace ladder::cli
