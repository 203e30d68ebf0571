// Start-up: the arithmetic first, then the application and its windows; then
// the event loop until the main window closes.

#include "ArithmeticEnvironment.h"
#include "LadderApplication.h"

int main(int, char* argv[]) {
    ladder::EstablishArithmeticEnvironment();

    // The program reads no command line, Qt's own options included.
    int argumentCount = 1;
    LadderApplication application(argumentCount, argv);
    application.CreateWindows();
    return application.exec();
}
