// ladder-calc season: a season's games replayed into standings, with the
// game log and the chart written only when every game has played.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "Commands.h"
#include "Console.h"
#include "Season.h"
#include "SeasonChart.h"
#include "SeasonFiles.h"

#ifdef _WIN32
#include "WindowsProcess.h"
#endif

namespace ladder::cli {

namespace {

// Callers take a negative result as failure and build their message from errno. The path "-" gives
// the process's own standard input, which is why they compare with STDIN_FILENO before closing.
int OpenInput(const std::string& path) {
    if (path == "-") return STDIN_FILENO;
#ifdef _WIN32
    return OpenForReading(path);
#else
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}

// A file that takes its name only once it is whole: a refused season leaves
// no log or chart behind, nor half of one over an earlier one.
class PendingFile {
public:
    // The partial file lies beside its target, "log.jsonl.partial" for "log.jsonl", so the later
    // rename stays within one directory. A throw here leaves nothing to undo, since no file was
    // opened.
    explicit PendingFile(std::string path) : path_(std::move(path)), partial_(path_ + ".partial") {
        file_ = std::fopen(partial_.c_str(), "wb");
        if (!file_) throw std::system_error(errno, std::generic_category(), "cannot write '" + path_ + "'");
    }
    ~PendingFile() {
        // Commit leaves file_ null, so only an uncommitted file is closed and deleted here, as
        // when an exception unwinds RunSeason.
        if (file_) {
            std::fclose(file_);
            std::remove(partial_.c_str());
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Write(std::string_view text) {
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
            throw std::system_error(errno, std::generic_category(), "cannot write '" + path_ + "'");
    }
    void Commit() {
        // Closing flushes what stdio still buffers, so a full disk may show only now. file_ is
        // cleared before any throw, or the destructor would close the same stream twice.
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!closed) {
            std::remove(partial_.c_str());
            throw std::system_error(errno, std::generic_category(), "cannot write '" + path_ + "'");
        }
        std::error_code error;
        std::filesystem::rename(partial_, path_, error);
        if (error) {
            std::remove(partial_.c_str());
            throw std::system_error(error, "cannot write '" + path_ + "'");
        }
    }

private:
    std::string path_, partial_;
    std::FILE* file_ = nullptr;
};

}  // namespace

int RunSeason(const SeasonCommandLine& command) {
    Season season(command.start);
    TextForm form;  // the games file's, for CSV standings
    try {
        // Carried-over players must be in the season before its first game plays.
        if (!command.statusPath.empty()) {
            const int fd = OpenInput(command.statusPath);
            if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open '" + command.statusPath + "'");
            try {
                ReadStatus(fd, season);
            } catch (...) {
                if (fd != STDIN_FILENO) close(fd);
                throw;
            }
            if (fd != STDIN_FILENO) close(fd);
        }
        const int fd = OpenInput(command.gamesPath);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open '" + command.gamesPath + "'");
        // Both partial files are opened before the first game is read, so a path that cannot be
        // written fails early. As locals of this try block they are destroyed, and uncommitted
        // files removed, before a handler below prints its message.
        std::optional<PendingFile> log, plot;
        if (!command.logPath.empty()) log.emplace(command.logPath);
        if (!command.plotPath.empty()) plot.emplace(command.plotPath);
        std::optional<SeasonHistory> history;
        if (plot) history.emplace(command.players);
        std::string line;
        // Made once: a game without a log or chart pays for no report.
        std::function<void(const PlayedGame&)> report;
        // With neither output wanted, report stays an empty function, and Play is handed that.
        if (log || history) {
            report = [&](const PlayedGame& played) {
                if (log) {
                    line.clear();
                    AppendLogLine(line, season, played);
                    log->Write(line);
                }
                if (history) history->Record(season, played);
            };
        }
        try {
            form = ReadGames(fd, command.separator, [&](const SeasonGame& game) { season.Play(game, report); });
        } catch (...) {
            if (fd != STDIN_FILENO) close(fd);
            throw;
        }
        if (fd != STDIN_FILENO) close(fd);
        // The chart is drawn from the finished season and written before either file is renamed,
        // so a failure here leaves the log uncommitted too.
        if (plot) plot->Write(history->Svg(season));
        if (log) log->Commit();
        if (plot) plot->Commit();
    } catch (const SeasonRefusal& refusal) {
        // Both handlers return before the switch, so a failed run prints no standings. Refused
        // season data and a failing file operation give different exit statuses.
        Complain(ForStderr(refusal.what()));
        return kExitFailure;
    } catch (const std::system_error& error) {
        Complain(ForStderr(error.what()));
        return kExitUsage;
    }
    switch (command.output) {
        case SeasonCommandLine::Output::Table: WriteAll(stdout, StandingsTable(season, IsTerminal(STDOUT_FILENO))); break;
        case SeasonCommandLine::Output::JsonLines: WriteAll(stdout, StandingsJsonLines(season)); break;
        case SeasonCommandLine::Output::Csv: {
            // A season read from JSON Lines gets plain CSV.
            WriteAll(stdout, StandingsCsv(season, form.csv ? form : TextForm{}));
            break;
        }
    }
    std::fflush(stdout);
    return OutputWritten() ? EXIT_SUCCESS : kExitUsage;
}

}  // namespace ladder::cli
