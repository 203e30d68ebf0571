// ladder-calc: the calculator's Process command from the command line, for one
// sheet or for a whole batch of them in JSON Lines or CSV.

#include <variant>

#include "ArithmeticEnvironment.h"
#include "Commands.h"
#include "Options.h"
#ifdef _WIN32
#include "WindowsProcess.h"
#endif

int main(int argc, char** argv) {
    ladder::EstablishArithmeticEnvironment();
#ifdef _WIN32
    ladder::cli::PrepareWindowsProcess(argc, argv);
#endif
    const std::variant<ladder::cli::CommandLine, int> parsed = ladder::cli::ParseCommandLine(argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const auto& command = std::get<ladder::cli::CommandLine>(parsed);
    switch (command.mode) {
        case ladder::cli::CommandLine::Mode::OneSheet: return ladder::cli::RunOneSheet(command);
        case ladder::cli::CommandLine::Mode::Season: return ladder::cli::RunSeason(command.season);
        default: return ladder::cli::RunBatch(command);
    }
}
