// Start-up: arithmetic first, then the application, the main window (shown at
// once) and the hidden About window; then the event loop until the main window
// closes.

#include "About.h"
#include "ArithmeticEnvironment.h"
#include "LadderApplication.h"
#include "MainWindow.h"

int main(int, char* argv[]) {
    ladder::EstablishArithmeticEnvironment();

    // The program reads no command line, Qt's own options included.
    int argumentCount = 1;
    LadderApplication application(argumentCount, argv);

    TForm1 mainWindow;
    Form1 = &mainWindow;
    // The X11 icon name stands for the task-bar entry's text.
    mainWindow.setWindowIconText(application.Title());
    mainWindow.show();

    AboutForm = new TAboutForm(&mainWindow);

    return application.exec();
}
