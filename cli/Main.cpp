// ladder-calc: the calculator's Process command from the command line, for one
// sheet or for a whole batch of them in JSON Lines or CSV.

#include <variant>

#include "ArithmeticEnvironment.h"
#include "Commands.h"
#include "Options.h"

int main(int argc, char** argv) {
    ladder::EstablishArithmeticEnvironment();
    const std::variant<ladder::cli::CommandLine, int> parsed = ladder::cli::ParseCommandLine(argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const auto& command = std::get<ladder::cli::CommandLine>(parsed);
    return command.mode == ladder::cli::CommandLine::Mode::OneSheet ? ladder::cli::RunOneSheet(command)
                                                                      : ladder::cli::RunBatch(command);
}
