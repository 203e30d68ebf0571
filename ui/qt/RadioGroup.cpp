#include "RadioGroup.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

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

namespace {

// Qt's radio button takes the click on its mark and text only, and reports
// that much as its place; the designed item is its whole box. Every item
// shares one copy of the application's style with that one difference.
class ItemStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
        if (element == SE_RadioButtonClickRect) return option->rect;
        return QProxyStyle::subElementRect(element, option, widget);
    }

    static QStyle* Shared() {
        static QPointer<ItemStyle> shared;
        if (shared == nullptr) {
            shared = new ItemStyle(QStyleFactory::create(QApplication::style()->name()));
            shared->setParent(qApp);
        }
        return shared;
    }
};

}  // namespace

TRadioItem::TRadioItem(QWidget* parent) : QRadioButton(parent) { setStyle(ItemStyle::Shared()); }

void TRadioItem::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const bool focused = option.state & QStyle::State_HasFocus;
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_RadioButton, option);
    if (!focused) return;

    // The style draws the dotted mark in the inverse of the colour it is
    // told it stands on, by default the button face: almost black on our
    // black. Telling it the inverse of the text colour makes the mark the
    // colour of the text, as visible as the text itself.
    QStyleOptionFocusRect mark;
    mark.QStyleOption::operator=(option);
    mark.state |= QStyle::State_HasFocus;
    mark.rect = style()->subElementRect(QStyle::SE_RadioButtonFocusRect, &option, this);
    const QColor text = palette().color(QPalette::WindowText);
    mark.backgroundColor = QColor(255 - text.red(), 255 - text.green(), 255 - text.blue());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, mark);
}
