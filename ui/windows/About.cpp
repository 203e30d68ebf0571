#include "About.h"

#include "DesignedFonts.h"
#include "EventHandler.h"

QPointer<TAboutForm> AboutForm;

TAboutForm::TAboutForm(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setupUi(this);
    ladder::ApplyDesignedFontHeights(*this);
    // Shown first at the description's place, later wherever it was left.
    // The close box only hides it: Qt deletes nothing on close by default.
    move(property("screenPosition").toPoint());
}

void TAboutForm::Button1Click() {
    ladder::RunEventHandler([] { AboutForm->hide(); });
}
