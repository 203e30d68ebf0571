#include "About.h"

#include <QEvent>
#include <QShowEvent>

#include "Accessibility.h"
#include "DesignedFonts.h"
#include "EventHandler.h"
#include "TaskBar.h"

QPointer<TAboutForm> AboutForm;

// A window of its own, not a dialog: window managers keep a dialog above
// the window it belongs to, and the main window could never come in front.
TAboutForm::TAboutForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    ladder::InstallAccessibleInterfaces();
    setupUi(this);
    ladder::ApplyDesignedFontHeights(*this);
    // Shown first at the description's place, later wherever it was left.
    // The close box only hides it: Qt deletes nothing on close by default.
    move(property("screenPosition").toPoint());
}

void TAboutForm::Button1Click() {
    ladder::RunEventHandler([] { AboutForm->hide(); });
}

void TAboutForm::showEvent(QShowEvent* event) {
    // The program's one task-bar entry is the main window's. (A spontaneous
    // showing is the window system's own, of a window already mapped.)
    if (!event->spontaneous()) ladder::KeepOffTaskBar(*this);
    QWidget::showEvent(event);
}

void TAboutForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // It has no minimise box, but some window managers offer minimising
    // anyway: then the program minimises as a whole, as through the main
    // window, which hides this window and brings it back with itself.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && parentWidget() != nullptr &&
        !parentWidget()->isMinimized())
        QMetaObject::invokeMethod(parentWidget(), &QWidget::showMinimized, Qt::QueuedConnection);
}
