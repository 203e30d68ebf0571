/*
 * Runs a single sheet or a batch from a parsed command line and turns what happened into an exit
 * status. A single sheet goes through SheetRunner, whose callback prints the result and records a
 * failure. A batch opens its input, lets the JSON Lines or CSV reader do the work under an
 * Interruption, and then reports invalid records. Answers go to standard output and complaints to
 * standard error.
 */
#include "Commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "BatchInput.h"
#include "Console.h"
#include "CsvBatch.h"
#include "JsonLinesBatch.h"
#include "JsonText.h"
#include "SheetRun.h"
#include "SheetTable.h"
#include "Utf8.h"

#ifdef _WIN32
#include "WindowsProcess.h"
#endif

namespace ladder::cli {

namespace {

std::string EscapedForTerminal(std::string_view text) { return EscapeControls(text); }

}  // namespace

int RunOneSheet(const CommandLine& command) {
    const bool json = command.json;
    SheetInput input;
    for (std::size_t row = 0; row < command.ratings.size(); ++row) input.ratingTexts[row] = command.ratings[row];
    // Row numbers start at 1 here, so row 3 sets statuses[2].
    for (const int row : command.moreThan30Rows) input.statuses[row - 1] = StatusChoice::MoreThan30;

    int exitCode = EXIT_SUCCESS;
    SheetRunner runner;
    runner.Run(input, [&](const SheetRun& run) {
        if (json) {
            std::string out;
            AppendResultObject(out, run, command.form);
            out += '\n';
            WriteAll(stdout, out);
        } else {
            static const bool terminal = IsTerminal(STDOUT_FILENO);
            WriteAll(stdout, SheetTable(run, terminal ? EscapedForTerminal : nullptr));
        }
        // The rows come before the failure's text, as in the window.
        std::fflush(stdout);
        // With JSON a failure changes the exit status but adds nothing to standard error. A sheet
        // without any evaluated row gets a message and still counts as success.
        if (run.failure) {
            exitCode = kExitFailure;
            if (!json) {
                Complain("row " + std::to_string(run.failedRow) + ": " + ForStderr(run.ErrorBoxText()));
            }
        } else if (run.outcome == RunOutcome::NoRowEvaluated) {
            Complain(std::string(kNoRowEvaluatedMessage));
        }
    });
    // Output that could not be written outranks the sheet's own result: the status is then 2 even
    // if a failure had set 1.
    return OutputWritten() ? exitCode : kExitUsage;
}

int RunBatch(const CommandLine& command) {
    const bool jsonLines = command.mode == CommandLine::Mode::JsonLines;
    const std::string& path = command.path;
    const bool fromStdin = path == "-";
#ifdef _WIN32
    const int fd = fromStdin ? STDIN_FILENO : OpenForReading(path);
#else
    const int fd = fromStdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
    if (fd < 0) {
        // The message is built before anything is closed or printed, while errno still tells why
        // opening failed.
        Complain("cannot open '" + ForStderr(path) + "': " + std::strerror(errno));
        return kExitUsage;
    }
    if (IsTerminal(fd)) {
        Complain(jsonLines
                     ? "reading JSON Lines from the terminal: one sheet per line, such as\n"
                       "  {\"ratings\": [\"1200\", \"1000\"]}\n"
                       "each answered at once; end the input with Ctrl-D"
                     : "reading CSV from the terminal: a header row, such as rating1,rating2, then one\n"
                       "sheet per row, each answered at once; end the input with Ctrl-D");
    }
    // Made before the batch and alive until the function returns, so a signal during the final
    // writes also only asks for a stop.
    Interruption interruption;
    BatchOptions options;
    options.jobs = command.jobs;
    options.form = command.form;
    options.interruption = &interruption;
    int exitCode = EXIT_SUCCESS;
    try {
        BatchResult result;
        if (jsonLines) {
            result = JsonLinesBatch(fd, STDOUT_FILENO, options).Run();
        } else {
            result = CsvBatch(fd, STDOUT_FILENO, options, command.csv).Run();
        }
        const char* const what = jsonLines ? "lines" : "rows";
        if (result.invalid > 0) {
            Complain(std::to_string(result.invalid) + " of " + std::to_string(result.records) + " " + what +
                     " invalid");
            exitCode = kExitUsage;
        }
        // Comes after the check for invalid records and so overrides it: SIGINT, which is 2, gives
        // 130 even when some rows were invalid.
        if (result.signal != 0) exitCode = 128 + result.signal;
    } catch (const std::system_error& error) {
        // Reading and writing failures both arrive here. Output written before the failure stays
        // written.
        Complain(error.what());
        exitCode = kExitUsage;
    } catch (const CsvHeaderError& error) {
        // Header messages quote column names from the input, so they are escaped for a terminal.
        Complain(ForStderr(error.what()));
        exitCode = kExitUsage;
    }
    // Standard input was not opened here and is left open.
    if (!fromStdin) close(fd);
    return exitCode;
}

}  // namespace ladder::cli
