/*
 * Turns the program's arguments into a CommandLine, or into an exit status when help, the version
 * or a usage error has already settled the run. A first argument "season" leads to a parser of its
 * own; everything else is one sheet or a batch. Both parsers bind options to local variables, let
 * Parse fill them through CLI11, and then check by hand the rules that depend on several options
 * or on the text of a value. Those variables hold the user's values only after Parse, and the
 * checks run in order, so the first one that fails gives the message.
 */
#include "Options.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include <CLI/CLI.hpp>

#include "BatchPipeline.h"
#include "Console.h"
#include "Usage.h"
#include "Utf8.h"

namespace ladder::cli {

namespace {

// Caps only the default: 16 processors give 8 threads and 4 give 4, while -j itself accepts up to
// 256.
constexpr unsigned kMostDefaultJobs = 8;

// Usage lines first, then the description; options show only their value's name.
class HelpFormatter : public CLI::Formatter {
public:
    // Only the pointers are kept, so both texts must outlive the formatter. The defaults are those
    // of the main command; the season parser passes its own.
    HelpFormatter(const char* usage = kUsage, const char* description = kDescription)
        : usage_(usage), description_(description) {}
    std::string make_usage(const CLI::App*, std::string) const override {
        return std::string(usage_) + "\n" + description_;
    }
    // Empty because make_usage already prints the description; CLI11 would otherwise put it ahead
    // of the usage lines.
    std::string make_description(const CLI::App*) const override { return {}; }
    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string& type = option->get_type_name();
        return type.empty() ? std::string() : " " + type;
    }

private:
    const char* usage_;
    const char* description_;
};

// Rows as -m takes them: numbers 1 to 4 separated by commas, none left out.
std::optional<std::vector<int>> RowList(const std::vector<std::string>& lists) {
    std::vector<int> rows;
    for (const std::string& list : lists) {
        std::string_view rest = list;
        for (;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view item = rest.substr(0, comma);
            // An item must be exactly one digit, so "1,,2", "1," and an empty list all fail, as
            // does "1, 2" with its space. The lists "1,3" and "4" together give 1, 3, 4; a row
            // named twice stays in twice.
            if (item.size() != 1 || item[0] < '1' || item[0] > '4') return std::nullopt;
            rows.push_back(item[0] - '0');
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return rows;
}

// The separator --delimiter names.
std::optional<char> SeparatorNamed(std::string_view name) {
    if (name == "," || name == ";") return name[0];
    // Shells usually pass \t on as two characters, a backslash and a t, so that spelling is
    // accepted next to a real tab and the word.
    if (name == "\\t" || name == "\t" || name == "tab") return '\t';
    return std::nullopt;
}

// A file named *.tsv holds tab-separated values.
bool IsTsvName(std::string_view path) {
    if (path.size() < 4) return false;
    std::string extension(path.substr(path.size() - 4));
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of a non-ASCII name can be. Lowering the case lets "games.TSV" match too.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".tsv";
}

// Column names as --rating-columns and --status-columns take them.
std::vector<std::string> NameList(const std::string& list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
        names.push_back(list.substr(start, comma - start));
    // The part after the last comma is added even when empty, so the result has at least one name:
    // "a,,b" gives "a", "" and "b", and an empty list gives one empty name. Spaces are kept.
    names.push_back(list.substr(start));
    return names;
}

// Reads the command line into app's options; the exit status where it has
// been dealt with already (--help, a usage error).
std::optional<int> Parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // Success derives from ParseError in CLI11, so its handler has to come first or help would
        // be reported as a usage error. exit prints the requested text and returns the status.
        const int status = app.exit(done);
        // Flushed before OutputWritten is asked, so that text still in the buffer has been sent by
        // then and help that could not be written does not end in success.
        std::cout.flush();
        return OutputWritten() ? status : kExitUsage;
    } catch (const CLI::ParseError& error) {
        return UsageError(error.what());
    }
    return std::nullopt;
}

// ladder-calc season [OPTIONS] [GAMES]
std::variant<CommandLine, int> ParseSeasonCommandLine(int argc, char** argv) {
    CLI::App app{"", "ladder-calc season"};
    app.allow_windows_style_options(false);
    app.formatter(std::make_shared<HelpFormatter>(kSeasonUsage, kSeasonDescription));
    app.footer(kSeasonFooter);
    app.get_formatter()->column_width(30);
    app.set_help_flag("-h,--help", "Print this help and exit");

    SeasonCommandLine season;
    // Collected as a list although one file is the limit, so that a second name gets the message
    // below.
    std::vector<std::string> positionals;
    app.add_option("GAMES", positionals, "The season's games (standard input when missing or \"-\")")->type_name("");
    bool jsonl = false, csv = false;
    auto* jsonlFlag = app.add_flag("--jsonl", jsonl, "Write the standings as JSON Lines, one object per player\n"
                                                     "(they read back as a --status file)");
    auto* csvFlag = app.add_flag("--csv", csv, "Write the standings as CSV, in the games file's own form\n"
                                               "(separator, line ends, encoding)");
    jsonlFlag->excludes(csvFlag);
    app.add_option("--status", season.statusPath,
                   "Players carried over from an earlier season: rating and\n"
                   "games, wins, losses, disconnects (JSON Lines or CSV)")
        ->type_name("FILE");
    // The empty description keeps CLI11 from adding the range to the value's name in the help. The
    // lowest start allowed is -2147483647, one above the smallest 32-bit integer.
    app.add_option("--start", season.start, "The rating a new player starts with (default 1000)")
        ->check(CLI::Range(-2147483647, 2147483647).description(""))
        ->type_name("N");
    app.add_option("--log", season.logPath,
                   "Write one JSON line per game: the sheet as built, every\n"
                   "row's numbers and the points applied")
        ->type_name("FILE");
    app.add_option("--plot", season.plotPath, "Draw each player's rating over the season as SVG")->type_name("FILE.svg");
    std::string players;
    app.add_option("--players", players, "The players the chart shows, comma separated\n"
                                         "(default: the ten highest)")
        ->type_name("NAMES");
    std::string delimiter;
    app.add_option("--delimiter", delimiter, "The games' CSV field separator: ',', ';', '\\t' or tab\n"
                                             "(default: the one that splits the header into the most fields)")
        ->type_name("C");
    // Shifted by one so that "season" takes the place of the program name, which CLI11 skips;
    // otherwise it would be read as the GAMES file.
    if (const std::optional<int> status = Parse(app, argc - 1, argv + 1)) return *status;
    if (positionals.size() > 1) return UsageError("season: one GAMES file at most");
    if (!positionals.empty()) season.gamesPath = positionals.front();
    if (season.gamesPath.empty()) return UsageError("season: the GAMES file name is empty");
    season.output = jsonl ? SeasonCommandLine::Output::JsonLines
                          : csv ? SeasonCommandLine::Output::Csv : SeasonCommandLine::Output::Table;
    if (!players.empty()) season.players = NameList(players);
    if (!players.empty() && season.plotPath.empty()) return UsageError("--players needs --plot");
    if (!delimiter.empty()) {
        const std::optional<char> separator = SeparatorNamed(delimiter);
        if (!separator) return UsageError("--delimiter: the separator is ',', ';', '\\t' or tab");
        season.separator = *separator;
    } else if (IsTsvName(season.gamesPath)) {
        // The file name counts only when no separator was named, so --delimiter wins over .tsv.
        // With neither, the separator keeps its initial value.
        season.separator = '\t';
    }
    CommandLine command;
    command.mode = CommandLine::Mode::Season;
    command.season = std::move(season);
    return command;
}

}  // namespace

std::variant<CommandLine, int> ParseCommandLine(int argc, char** argv) {
    // Only the first argument can select the season command; "season" further on is an ordinary
    // argument of the main command.
    if (argc > 1 && std::string_view(argv[1]) == "season") return ParseSeasonCommandLine(argc, argv);
    CLI::App app{"", "ladder-calc"};
    // "/x" is a file name, also where CLI11 would take it for a Windows option.
    app.allow_windows_style_options(false);
    app.formatter(std::make_shared<HelpFormatter>());
    app.footer(kFooter);
    app.get_formatter()->column_width(30);
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("--version", std::string("ladder-calc ") + LADDER_VERSION, "Print the version and exit");

    std::vector<std::string> positionals;
    app.add_option("RATING", positionals, "The rating texts of rows 1 to 4, as typed")->type_name("");

    std::vector<std::string> moreThan30Lists;
    // Each -m takes exactly one argument, so in "-m 1,3 1200" the 1200 stays a RATING instead of
    // being swallowed as more rows. TakeAll keeps the lists of a repeated -m, where by default a
    // single value would be expected.
    auto* moreThan30 = app.add_option("-m,--more-than-30", moreThan30Lists,
                                      "Rows (1 to 4, comma separated) marked \"MAIS de 30 jogos\";\n"
                                      "the others are \"MENOS de 30 jogos\"")
                           ->expected(1)
                           ->allow_extra_args(false)
                           ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                           ->type_name("ROWS");

    bool json = false;
    auto* jsonFlag = app.add_flag("--json", json, "Print the result as one JSON object, in the batch format");

    // Without a value the option reads standard input; an empty name is an error.
    std::string jsonlPath, csvPath;
    // A bare --jsonl yields the default string "-". Without the option the path stays empty and
    // count() is 0, which is what the checks after Parse go by.
    auto* jsonl = app.add_option("--jsonl", jsonlPath,
                                 "Process JSON Lines from FILE, or standard input when FILE is\n"
                                 "missing or \"-\"; output is flushed as it goes")
                      ->expected(0, 1)
                      ->default_str("-")
                      ->type_name("[FILE]");
    auto* csv = app.add_option("--csv", csvPath,
                               "Process CSV from FILE (or standard input) the same way:\n"
                               "a header row, then one sheet per row")
                    ->expected(0, 1)
                    ->default_str("-")
                    ->type_name("[FILE]");
    bool numbers = false;
    auto* numbersFlag = app.add_flag("--numbers", numbers,
                                     "Write each row as integers [win, loss, percent] (with --json,\n"
                                     "--jsonl or --csv; in CSV the percent without \"%\")");
    std::string ratingColumns, statusColumns;
    auto* ratingColumnsOption = app.add_option("--rating-columns", ratingColumns,
                                               "CSV columns of the ratings of rows 1 to 4, comma separated\n"
                                               "(default rating1,rating2,rating3,rating4)")
                                    ->type_name("NAMES");
    auto* statusColumnsOption = app.add_option("--status-columns", statusColumns,
                                               "CSV columns of the statuses (0 or 1) of rows 1 to 4\n"
                                               "(default status1,status2,status3,status4)")
                                    ->type_name("NAMES");
    std::string delimiter;
    auto* delimiterOption = app.add_option("--delimiter", delimiter,
                                           "CSV field separator: ',', ';', '\\t' or tab (default: the one\n"
                                           "that splits the header into the most fields; tab for .tsv)")
                                ->type_name("C");
    // Exclusion works both ways in CLI11, so each pair is stated once. RATING cannot be excluded
    // here, because a single positional may turn out to be the batch's FILE.
    jsonl->excludes(moreThan30)->excludes(jsonFlag)->excludes(csv);
    csv->excludes(moreThan30)->excludes(jsonFlag);

    // The default is set before parsing and -j overwrites it, so the value alone does not tell
    // whether the option was given; the check near the end uses its count.
    unsigned jobs = std::min(AvailableProcessors(), kMostDefaultJobs);
    auto* jobsOption = app.add_option("-j,--jobs", jobs,
                                      "Threads that process a batch (default: one per processor,\n"
                                      "at most " + std::to_string(kMostDefaultJobs) + ")")
                           ->check(CLI::Range(1u, 256u).description(""))
                           ->type_name("N");

    if (const std::optional<int> status = Parse(app, argc, argv)) return *status;

    // Without -m there are no lists and the result is an empty vector, not nullopt, so the check
    // passes.
    const std::optional<std::vector<int>> moreThan30Rows = RowList(moreThan30Lists);
    if (!moreThan30Rows) return UsageError("--more-than-30: rows are numbers 1 to 4 separated by commas");
    CommandLine command;
    command.form = numbers ? RowForm::Numbers : RowForm::Texts;
    const bool csvBatch = csv->count() > 0;
    // Goes by whether the options were given, not by their texts, so an empty value without --csv
    // is refused as well.
    if ((ratingColumnsOption->count() > 0 || statusColumnsOption->count() > 0) && !csvBatch)
        return UsageError("--rating-columns and --status-columns need --csv");
    if (delimiterOption->count() > 0 && !csvBatch) return UsageError("--delimiter needs --csv");

    if (jsonl->count() > 0 || csvBatch) {
        const char* const option = csvBatch ? "--csv" : "--jsonl";
        std::string path = csvBatch ? csvPath : jsonlPath;
        // FILE may also follow other options: --jsonl -j 2 FILE, --jsonl -- FILE.
        if (path == "-" && positionals.size() == 1) {
            // In "--jsonl -j 2 games.jsonl" the option ends up as "-" and the name as a
            // positional, which is moved here. The list must then be cleared, or the next check
            // would refuse the name as a RATING. Two or more positionals are left alone and
            // refused.
            path = positionals.front();
            positionals.clear();
        }
        if (!positionals.empty()) return UsageError(std::string(option) + " takes no RATING");
        // After parsing, "--jsonl=" with nothing behind it can look like a bare --jsonl, so the
        // raw arguments are searched for that exact spelling and the path is emptied for the check
        // below.
        for (int arg = 1; arg < argc; ++arg)
            if (std::string_view(argv[arg]) == std::string(option) + "=") path.clear();
        if (path.empty()) return UsageError(std::string(option) + ": the FILE name is empty");
        CsvSettings& columns = command.csv;
        if (csvBatch) {
            // An empty list stands for an option not given. NameList must not run then, since it
            // would turn the empty text into one empty name.
            columns.ratings = ratingColumnsOption->count() > 0 ? NameList(ratingColumns) : std::vector<std::string>{};
            columns.statuses = statusColumnsOption->count() > 0 ? NameList(statusColumns) : std::vector<std::string>{};
            // Fewer than four names pass here; only a fifth is refused.
            if (columns.ratings.size() > 4 || columns.statuses.size() > 4)
                return UsageError("--rating-columns and --status-columns name at most 4 columns");
            if (delimiterOption->count() > 0) {
                const std::optional<char> separator = SeparatorNamed(delimiter);
                if (!separator) return UsageError("--delimiter: the separator is ',', ';', '\\t' or tab");
                columns.separator = *separator;
            } else if (IsTsvName(path)) {
                columns.separator = '\t';
            }
        }
        command.mode = csvBatch ? CommandLine::Mode::Csv : CommandLine::Mode::JsonLines;
        command.path = path;
        command.jobs = jobs;
        return command;
    }
    // From here on the command is a single sheet, so options that only a batch or a JSON result
    // can use are refused rather than ignored.
    if (jobsOption->count() > 0) return UsageError("--jobs needs --jsonl or --csv");
    if (numbersFlag->count() > 0 && !json) return UsageError("--numbers needs --json, --jsonl or --csv");
    if (positionals.empty()) return UsageError("no RATING given");
    if (positionals.size() > 4) return UsageError("at most 4 RATING texts, one per row");
    // Runs after the limit of four, so the number in the message is a row from 1 to 4: index 0 is
    // reported as RATING 1. JSON output copies text as it is apart from escapes and relies on
    // valid UTF-8.
    for (std::size_t row = 0; row < positionals.size(); ++row)
        if (!IsValidUtf8(positionals[row]))
            return UsageError("RATING " + std::to_string(row + 1) + " is not valid UTF-8");
    command.ratings = positionals;
    command.moreThan30Rows = *moreThan30Rows;
    command.json = json;
    return command;
}

}  // namespace ladder::cli
