// ladder-calc: the calculator's Process command from the command line, for one
// sheet or for a whole batch of them in JSON Lines or CSV.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "ArithmeticEnvironment.h"
#include "BatchInput.h"
#include "JsonLinesBatch.h"
#include "JsonText.h"
#include "SheetRun.h"
#include "SheetTable.h"
#include "Utf8.h"
#if LADDER_CSV
#include "CsvBatch.h"
#endif
#ifdef _WIN32
#include "WindowsProcess.h"
#endif

namespace {

#ifdef __EMSCRIPTEN__
// Under Node the C library takes every standard stream for a terminal; Node
// itself knows which ones are.
EM_JS(int, NodeIsTerminal, (int fd), {
    var stream = FS.getStream(fd);
    return stream && require('tty').isatty(stream.nfd) ? 1 : 0;
});
#endif

bool IsTerminal(int fd) {
#ifdef __EMSCRIPTEN__
    return NodeIsTerminal(fd) == 1;
#elif defined(_WIN32)
    return ladder::cli::IsConsole(fd);
#else
    return isatty(fd) == 1;
#endif
}

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr unsigned kMostDefaultJobs = 8;

constexpr const char* kUsage =
    "Usage: ladder-calc [OPTIONS] RATING [RATING [RATING [RATING]]]\n"
    "       ladder-calc --jsonl [FILE] [--numbers] [-j N]\n"
    "       ladder-calc --csv [FILE] [--numbers] [-j N] [--rating-columns NAMES] [--status-columns NAMES]\n";

constexpr const char* kDescription =
    "Rating points of ranked (\"ladder\") games, exactly as the calculator's \"Processar\"\n"
    "gives them. Rows 1 to 4 take the RATING texts as typed; rows not given hold \"0\".\n"
    "Two players (rows 3 and 4 at 0) are rated head to head, three or four as a knockout\n"
    "(row 4 only when not 0). The table lists, per row, the points gained on a win\n"
    "(Ganha), the points lost on a loss (Perde) and the chance of winning (Prob); a row\n"
    "the run did not evaluate shows \"-\" and keeps its start value.\n";

constexpr const char* kFooter =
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

// Usage lines first, then the description; options show only their value's name.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override {
        return std::string(kUsage) + "\n" + kDescription;
    }
    std::string make_description(const CLI::App*) const override { return {}; }
    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string& type = option->get_type_name();
        return type.empty() ? std::string() : " " + type;
    }
};

void WriteAll(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// A typed text as standard error may show it: on a terminal, control
// characters are written out rather than acted on.
std::string ForStderr(std::string_view text) {
    static const bool terminal = IsTerminal(STDERR_FILENO);
    return terminal ? ladder::cli::EscapeControls(text) : std::string(text);
}

std::string EscapedForTerminal(std::string_view text) { return ladder::cli::EscapeControls(text); }

void Complain(std::string_view message) {
    WriteAll(stderr, "ladder-calc: ");
    WriteAll(stderr, message);
    WriteAll(stderr, "\n");
}

int UsageError(const std::string& message) {
    Complain(ForStderr(message));
    std::fprintf(stderr, "%sTry 'ladder-calc --help' for more information.\n", kUsage);
    return kExitUsage;
}

// Standard output took everything written to it; else says why.
bool OutputWritten() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    Complain(std::string("cannot write output: ") + std::strerror(errno));
    return false;
}

int RunOneSheet(const std::vector<std::string>& ratings, const std::vector<int>& moreThan30Rows, bool json,
                ladder::cli::RowForm form) {
    ladder::cli::SheetInput input;
    for (std::size_t row = 0; row < ratings.size(); ++row) input.ratingTexts[row] = ratings[row];
    for (const int row : moreThan30Rows) input.statuses[row - 1] = ladder::StatusChoice::MoreThan30;

    int exitCode = EXIT_SUCCESS;
    ladder::cli::SheetRunner runner;
    runner.Run(input, [&](const ladder::RatingSheet& sheet, const ladder::cli::RowsWritten& written,
                          std::optional<std::string_view> failure) {
        if (json) {
            std::string out;
            ladder::cli::AppendResultObject(out, sheet, written, failure, form);
            out += '\n';
            WriteAll(stdout, out);
        } else {
            static const bool terminal = IsTerminal(STDOUT_FILENO);
            WriteAll(stdout, ladder::cli::SheetTable(sheet, written, !failure, terminal ? EscapedForTerminal : nullptr));
        }
        // The rows come before the failure's text, as in the window.
        std::fflush(stdout);
        if (failure) {
            exitCode = kExitFailure;
            if (!json) {
                Complain("row " + std::to_string(ladder::cli::FailedRow(sheet, written)) + ": " +
                         ForStderr(ladder::FailureDisplayText(*failure)));
            }
        } else if (std::find(written.begin(), written.end(), true) == written.end()) {
            // Only a sheet without a match completes without writing a row.
            Complain("no row evaluated: row 3 is rated 0 while row 4 is not, so there is no match");
        }
    });
    return OutputWritten() ? exitCode : kExitUsage;
}

enum class BatchFormat { JsonLines, Csv };

struct CsvColumns {
    std::vector<std::string> ratings, statuses;
};

int RunBatch(BatchFormat format, const std::string& path, const ladder::cli::BatchOptions& given,
             [[maybe_unused]] const CsvColumns& columns) {
    const bool fromStdin = path == "-";
#ifdef _WIN32
    const int fd = fromStdin ? STDIN_FILENO : ladder::cli::OpenForReading(path);
#else
    const int fd = fromStdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
    if (fd < 0) {
        Complain("cannot open '" + ForStderr(path) + "': " + std::strerror(errno));
        return kExitUsage;
    }
    if (IsTerminal(fd)) {
        Complain(format == BatchFormat::JsonLines
                     ? "reading JSON Lines from the terminal: one sheet per line, such as\n"
                       "  {\"ratings\": [\"1200\", \"1000\"]}\n"
                       "each answered at once; end the input with Ctrl-D"
                     : "reading CSV from the terminal: a header row, such as rating1,rating2, then one\n"
                       "sheet per row, each answered at once; end the input with Ctrl-D");
    }
    ladder::cli::Interruption interruption;
    ladder::cli::BatchOptions options = given;
    options.interruption = &interruption;
    int exitCode = EXIT_SUCCESS;
    try {
        ladder::cli::BatchResult result;
        if (format == BatchFormat::JsonLines) {
            result = ladder::cli::JsonLinesBatch(fd, STDOUT_FILENO, options).Run();
        } else {
#if LADDER_CSV
            result = ladder::cli::CsvBatch(fd, STDOUT_FILENO, options, {columns.ratings, columns.statuses}).Run();
#endif
        }
        const char* const what = format == BatchFormat::JsonLines ? "lines" : "rows";
        if (result.invalid > 0) {
            Complain(std::to_string(result.invalid) + " of " + std::to_string(result.records) + " " + what +
                     " invalid");
            exitCode = kExitUsage;
        }
        if (result.signal != 0) exitCode = 128 + result.signal;
    } catch (const std::system_error& error) {
        Complain(error.what());
        exitCode = kExitUsage;
#if LADDER_CSV
    } catch (const ladder::cli::CsvHeaderError& error) {
        Complain(ForStderr(error.what()));
        exitCode = kExitUsage;
#endif
    }
    if (!fromStdin) close(fd);
    return exitCode;
}

// Rows as -m takes them: numbers 1 to 4 separated by commas, none left out.
std::optional<std::vector<int>> RowList(const std::vector<std::string>& lists) {
    std::vector<int> rows;
    for (const std::string& list : lists) {
        std::string_view rest = list;
        for (;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view item = rest.substr(0, comma);
            if (item.size() != 1 || item[0] < '1' || item[0] > '4') return std::nullopt;
            rows.push_back(item[0] - '0');
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return rows;
}

// Column names as --rating-columns and --status-columns take them.
[[maybe_unused]] std::vector<std::string> NameList(const std::string& list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
        names.push_back(list.substr(start, comma - start));
    names.push_back(list.substr(start));
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    ladder::EstablishArithmeticEnvironment();
#ifdef _WIN32
    ladder::cli::PrepareWindowsProcess(argc, argv);
#endif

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
    jsonl->excludes(moreThan30)->excludes(jsonFlag)->excludes(csv);
    csv->excludes(moreThan30)->excludes(jsonFlag);

    unsigned jobs = std::min(ladder::cli::AvailableProcessors(), kMostDefaultJobs);
    auto* jobsOption = app.add_option("-j,--jobs", jobs,
                                      "Threads that process a batch (default: one per processor,\n"
                                      "at most " + std::to_string(kMostDefaultJobs) + ")")
                           ->check(CLI::Range(1u, 256u).description(""))
                           ->type_name("N");

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        const int status = app.exit(done);
        std::cout.flush();
        return OutputWritten() ? status : kExitUsage;
    } catch (const CLI::ParseError& error) {
        return UsageError(error.what());
    }

    const std::optional<std::vector<int>> moreThan30Rows = RowList(moreThan30Lists);
    if (!moreThan30Rows) return UsageError("--more-than-30: rows are numbers 1 to 4 separated by commas");
    const ladder::cli::RowForm form = numbers ? ladder::cli::RowForm::Numbers : ladder::cli::RowForm::Texts;
    const bool csvBatch = csv->count() > 0;
    if ((ratingColumnsOption->count() > 0 || statusColumnsOption->count() > 0) && !csvBatch)
        return UsageError("--rating-columns and --status-columns need --csv");

    if (jsonl->count() > 0 || csvBatch) {
        const char* const option = csvBatch ? "--csv" : "--jsonl";
        std::string path = csvBatch ? csvPath : jsonlPath;
        // FILE may also follow other options: --jsonl -j 2 FILE, --jsonl -- FILE.
        if (path == "-" && positionals.size() == 1) {
            path = positionals.front();
            positionals.clear();
        }
        if (!positionals.empty()) return UsageError(std::string(option) + " takes no RATING");
        for (int arg = 1; arg < argc; ++arg)
            if (std::string_view(argv[arg]) == std::string(option) + "=") path.clear();
        if (path.empty()) return UsageError(std::string(option) + ": the FILE name is empty");
        CsvColumns columns;
        if (csvBatch) {
#if LADDER_CSV
            columns.ratings = ratingColumnsOption->count() > 0 ? NameList(ratingColumns) : std::vector<std::string>{};
            columns.statuses = statusColumnsOption->count() > 0 ? NameList(statusColumns) : std::vector<std::string>{};
            if (columns.ratings.size() > 4 || columns.statuses.size() > 4)
                return UsageError("--rating-columns and --status-columns name at most 4 columns");
#else
            Complain("--csv: this build of ladder-calc reads no CSV");
            return kExitUsage;
#endif
        }
        ladder::cli::BatchOptions options;
        options.jobs = jobs;
        options.form = form;
        return RunBatch(csvBatch ? BatchFormat::Csv : BatchFormat::JsonLines, path, options, columns);
    }
    if (jobsOption->count() > 0) return UsageError("--jobs needs --jsonl or --csv");
    if (numbersFlag->count() > 0 && !json) return UsageError("--numbers needs --json, --jsonl or --csv");
    if (positionals.empty()) return UsageError("no RATING given");
    if (positionals.size() > 4) return UsageError("at most 4 RATING texts, one per row");
    for (std::size_t row = 0; row < positionals.size(); ++row)
        if (!ladder::cli::IsValidUtf8(positionals[row]))
            return UsageError("RATING " + std::to_string(row + 1) + " is not valid UTF-8");
    return RunOneSheet(positionals, *moreThan30Rows, json, form);
}
