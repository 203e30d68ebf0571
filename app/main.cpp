// Start-up: the arithmetic first, then the application and its windows; then
// the event loop until the main window closes.

#include <cstdio>
#include <string>

#include "ArithmeticEnvironment.h"
#include "DisplayCheck.h"
#include "LadderApplication.h"

int main(int, char* argv[]) {
    ladder::EstablishArithmeticEnvironment();

    // Over SSH, in a container or in CI there is often no display: say so in
    // one line instead of letting Qt abort with its plugin list.
    if (const std::string reason = ladder::WhyNoDisplay(); !reason.empty()) {
        std::fprintf(stderr, "vantrel-ladder: no display to show the calculator on (%s)\n", reason.c_str());
        return 1;
    }

    // The program reads no command line, Qt's own options included.
    int argumentCount = 1;
    LadderApplication application(argumentCount, argv);
    application.CreateWindows();
    return application.exec();
}
