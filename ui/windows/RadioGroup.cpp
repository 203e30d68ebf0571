#include "RadioGroup.h"

#include <QEvent>
#include <QPainter>
#include <QRadioButton>

int TRadioGroup::ItemIndex() const {
    const auto items = findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked()) return i;
    return -1;
}

bool TRadioGroup::event(QEvent* event) {
    if (event->type() == QEvent::Polish) {
        // One tab stop per group: only the selected item takes Tab focus. Qt
        // keeps this up when the selection moves, but an item created after
        // the selected one starts out as a stop of its own.
        const auto items = findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        const int selected = ItemIndex();
        for (int i = 0; i < items.size(); ++i) {
            const bool stop = selected < 0 || i == selected;
            items[i]->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }
    return QGroupBox::event(event);
}

void TRadioGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int top = fontMetrics().height() / 2 - 1;
    // The shadow line from the top-left, the light line one pixel right and
    // down; a 1-pixel pen outlines width + 1 columns, hence the - 2.
    const QRect shadow(0, top, width() - 2, height() - top - 2);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(shadow.translated(1, 1));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(shadow);
}
