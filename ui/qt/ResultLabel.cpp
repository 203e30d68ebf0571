#include "ResultLabel.h"

#include <QAccessible>

#include "Accessibility.h"

TResultLabel::TResultLabel(QWidget* parent) : QLabel(parent) { ladder::InstallAccessibleInterfaces(); }

void TResultLabel::ShowResult(const QString& text) {
    const QString previous = QLabel::text();
    setText(text);
    // Every write is told, an unchanged value too: the user ran the command
    // and waits to hear its results.
    QAccessibleTextUpdateEvent textChange(this, 0, previous, text);
    QAccessible::updateAccessibility(&textChange);
    QAccessibleValueChangeEvent valueChange(this, text);
    QAccessible::updateAccessibility(&valueChange);
}
