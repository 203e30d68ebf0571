#include "LadderApplication.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "About.h"
#include "DesignedFonts.h"
#include "ErrorBox.h"
#include "MainWindow.h"
#include "RatingSheet.h"

LadderApplication::LadderApplication(int& argc, char** argv)
    : QApplication(argc, argv), presenter_([](TErrorBox& box) { box.exec(); }) {
    // The classic look the windows were drawn for.
    setStyle(QStringLiteral("Windows"));
    ladder::InstallFontSubstitutes();
    setWindowIcon(QIcon(QStringLiteral(":/icons/mainicon.xpm")));
    // Closing the main window ends the program; nothing else does.
    setQuitOnLastWindowClosed(false);
}

LadderApplication::~LadderApplication() { DestroyWindows(); }

void LadderApplication::CreateWindows() {
    mainWindow_ = std::make_unique<TForm1>();
    Form1 = mainWindow_.get();
    // On X11 the icon name stands for the task-bar entry's text.
    Form1->setWindowIconText(title_);
    Form1->show();
    // Owned through the main window: no task-bar entry of its own, hidden
    // and shown with it, destroyed with it.
    AboutForm = new TAboutForm(Form1);
}

void LadderApplication::DestroyWindows() { mainWindow_.reset(); }

void LadderApplication::SetBoxPresenter(BoxPresenter presenter) { presenter_ = std::move(presenter); }

void LadderApplication::ErrorBox(const std::string& text) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    const QPointer<QWidget> active = activeWindow();

    // The box belongs to the window it blocks, the one the user was in, so
    // that it stays above it and is minimised only with it.
    QWidget* owner = active != nullptr && active->windowType() != Qt::Popup ? active.data() : Form1.data();
    // A typed rating is quoted in the message: it is shown as text, never
    // as markup.
    const QPointer<TErrorBox> box = new TErrorBox(title_, QString::fromStdString(text), owner);
    box->setWindowModality(Qt::ApplicationModal);
    presenter_(*box);
    delete box.data();

    if (active) active->activateWindow();
}
