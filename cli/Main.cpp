// ladder-calc: the calculator's Process command from the command line, for one
// sheet or for a whole batch of them in JSON Lines.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "ArithmeticEnvironment.h"
#include "JsonLinesBatch.h"
#include "JsonText.h"
#include "SheetRun.h"
#include "SheetTable.h"
#include "Utf8.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr unsigned kMostDefaultJobs = 8;

constexpr const char* kUsage =
    "Usage: ladder-calc [OPTIONS] RATING [RATING [RATING [RATING]]]\n"
    "       ladder-calc --jsonl [FILE]\n";

constexpr const char* kDescription =
    "Rating points of ranked (\"ladder\") games, exactly as the calculator's \"Processar\"\n"
    "gives them. Rows 1 to 4 take the RATING texts as typed; rows not given hold \"0\".\n"
    "Two players (rows 3 and 4 at 0) are rated head to head, three or four as a knockout\n"
    "(row 4 only when not 0). The table lists, per row, the points gained on a win\n"
    "(Ganha), the points lost on a loss (Perde) and the chance of winning (Prob); a row\n"
    "the run did not evaluate shows \"-\" and keeps its start value.\n";

constexpr const char* kFooter =
    "Batch input is one JSON object per line:\n"
    "  {\"ratings\": [up to 4 texts], \"status\": [up to 4 of 0 or 1]}\n"
    "where status 1 is \"MAIS de 30 jogos\"; missing ratings are \"0\", missing statuses 0.\n"
    "Every input line gets one output line, in order:\n"
    "  {\"rows\": [R1, R2, R3, R4], \"error\": E}\n"
    "each R null for a row the run did not write, or [\"win\", \"loss\", \"prob\"]; E null or\n"
    "the failure's message. A line that is not such an object gets\n"
    "  {\"invalid\": \"line N: what is wrong\"}\n"
    "\n"
    "Examples:\n"
    "  ladder-calc 1200 1000             two players, both with fewer than 30 games\n"
    "  ladder-calc -m 1 2400 2200        row 1 has played more than 30 games\n"
    "  ladder-calc 1500 1400 1300 1200   a knockout of four\n"
    "  ladder-calc --json 1200 1000      the result as one JSON object\n"
    "  ladder-calc --jsonl season.jsonl  one result line per line of season.jsonl\n"
    "  printf '{\"ratings\": [\"1200\", \"1000\"]}\\n' | ladder-calc --jsonl\n"
    "\n"
    "A RATING that starts with \"-\" and no digit needs \"--\" before the ratings.\n"
    "\n"
    "Exit status: 0 on success; 1 when the sheet fails (the failure's text goes to\n"
    "standard error, after the rows written before it); 2 on a usage error, an\n"
    "input or output error, or a batch with any invalid line.";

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

int UsageError(const std::string& message) {
    std::fprintf(stderr, "ladder-calc: %s\n%sTry 'ladder-calc --help' for more information.\n", message.c_str(),
                 kUsage);
    return kExitUsage;
}

void WriteAll(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

int RunOneSheet(const std::vector<std::string>& ratings, const std::vector<int>& moreThan30Rows, bool json) {
    ladder::cli::SheetInput input;
    for (std::size_t row = 0; row < ratings.size(); ++row) input.ratingTexts[row] = ratings[row];
    for (const int row : moreThan30Rows) input.statuses[row - 1] = ladder::StatusChoice::MoreThan30;

    int exitCode = EXIT_SUCCESS;
    ladder::cli::SheetRunner runner;
    runner.Run(input, [&](const ladder::RatingSheet& sheet, const ladder::cli::RowsWritten& written,
                                     std::optional<std::string_view> failure) {
        if (json) {
            std::string out;
            ladder::cli::AppendResultObject(out, sheet, written, failure);
            out += '\n';
            WriteAll(stdout, out);
        } else {
            WriteAll(stdout, ladder::cli::SheetTable(sheet, written, !failure));
        }
        // The rows come before the failure's text, as in the window.
        std::fflush(stdout);
        if (failure) {
            exitCode = kExitFailure;
            if (!json) {
                WriteAll(stderr, ladder::FailureDisplayText(*failure));
                WriteAll(stderr, "\n");
            }
        }
    });
    if (std::ferror(stdout)) {
        std::fprintf(stderr, "ladder-calc: cannot write output\n");
        return kExitUsage;
    }
    return exitCode;
}

int RunBatch(const std::string& path, unsigned jobs) {
    const bool fromStdin = path.empty() || path == "-";
    const int fd = fromStdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "ladder-calc: cannot open '%s': %s\n", path.c_str(), std::strerror(errno));
        return kExitUsage;
    }
    int exitCode = EXIT_SUCCESS;
    try {
        if (ladder::cli::JsonLinesBatch(fd, STDOUT_FILENO, jobs).Run().invalid > 0) exitCode = kExitUsage;
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "ladder-calc: %s\n", error.what());
        exitCode = kExitUsage;
    }
    if (!fromStdin) close(fd);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    ladder::EstablishArithmeticEnvironment();

    CLI::App app{"", "ladder-calc"};
    app.formatter(std::make_shared<HelpFormatter>());
    app.footer(kFooter);
    app.get_formatter()->column_width(26);
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("--version", std::string("ladder-calc ") + LADDER_VERSION, "Print the version and exit");

    std::vector<std::string> ratings;
    app.add_option("RATING", ratings, "The rating texts of rows 1 to 4, as typed")->type_name("");

    std::vector<int> moreThan30Rows;
    auto* moreThan30 = app.add_option("-m,--more-than-30", moreThan30Rows,
                                      "Rows (1 to 4, comma separated) marked \"MAIS de 30 jogos\";\n"
                                      "the others are \"MENOS de 30 jogos\"")
                           ->delimiter(',')
                           ->expected(1)
                           ->allow_extra_args(false)
                           ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                           ->check(CLI::Range(1, 4).description(""))
                           ->type_name("ROWS");

    bool json = false;
    auto* jsonFlag = app.add_flag("--json", json, "Print the result as one JSON object, in the batch format");

    std::string jsonlPath;
    auto* jsonl = app.add_option("--jsonl", jsonlPath,
                                 "Process JSON Lines from FILE, or standard input when FILE is\n"
                                 "missing or \"-\"; output is flushed as it goes")
                      ->expected(0, 1)
                      ->type_name("[FILE]");
    jsonl->excludes(moreThan30)->excludes(jsonFlag);

    unsigned jobs = std::min(ladder::cli::AvailableProcessors(), kMostDefaultJobs);
    auto* jobsOption = app.add_option("-j,--jobs", jobs,
                                      "Threads that process a batch (default: one per processor,\n"
                                      "at most " + std::to_string(kMostDefaultJobs) + ")")
                           ->check(CLI::Range(1u, 256u).description(""))
                           ->type_name("N");

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        return UsageError(error.what());
    }

    if (jsonl->count() > 0) {
        if (!ratings.empty()) return UsageError("--jsonl takes no RATING");
        return RunBatch(jsonlPath, jobs);
    }
    if (jobsOption->count() > 0) return UsageError("--jobs needs --jsonl");
    if (ratings.empty()) return UsageError("no RATING given");
    if (ratings.size() > 4) return UsageError("at most 4 RATING texts, one per row");
    for (std::size_t row = 0; row < ratings.size(); ++row)
        if (!ladder::cli::IsValidUtf8(ratings[row]))
            return UsageError("RATING " + std::to_string(row + 1) + " is not valid UTF-8");
    return RunOneSheet(ratings, moreThan30Rows, json);
}
