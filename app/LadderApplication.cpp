#include "LadderApplication.h"

#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "About.h"
#include "DesignedFonts.h"
#include "MainWindow.h"
#include "RatingSheet.h"

LadderApplication::LadderApplication(int& argc, char** argv)
    : QApplication(argc, argv), presenter_([](QMessageBox& box) { box.exec(); }) {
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

void LadderApplication::ErrorBox(const std::exception& failure) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    const QPointer<QWidget> active = activeWindow();

    QMessageBox box(QMessageBox::Critical, title_,
                    QString::fromStdString(ladder::FailureDisplayText(failure.what())), QMessageBox::Ok);
    // A typed rating is quoted in the message: it must never become markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    presenter_(box);

    if (active) active->activateWindow();
}
