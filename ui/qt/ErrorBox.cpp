#include "ErrorBox.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

#include "Accessibility.h"

namespace {

// Room kept free between the box and the edges of the screen.
constexpr int kScreenMargin = 32;
// What a title bar holds beside its text (icon, buttons, padding), in lines
// of the title font.
constexpr int kTitleBarExtraLines = 8;

// The height of the text laid out as the view lays it out, in lines that
// break between words where they can and anywhere else where they must.
int WrappedHeight(const QString& text, const QFont& font, int width) {
    int height = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += qCeil(line.height());
        }
        layout.endLayout();
    }
    return height;
}

int NaturalWidth(const QString& text, const QFontMetrics& metrics) {
    int width = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(paragraph));
    return width;
}

}  // namespace

TErrorBox::TErrorBox(const QString& title, const QString& text, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      text_(text),
      icon_(new QLabel(this)),
      view_(new QPlainTextEdit(this)),
      ok_(nullptr) {
    ladder::InstallAccessibleInterfaces();
    setWindowTitle(title);
    setAccessibleDescription(text);

    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize, iconSize));
    icon_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // A read-only text that looks like a label: the message as given, never
    // markup, selectable with the mouse and the keyboard.
    view_->setObjectName(QStringLiteral("ErrorBoxText"));
    view_->setPlainText(text);
    view_->setReadOnly(true);
    view_->setUndoRedoEnabled(false);
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setTabChangesFocus(true);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setBackgroundVisible(false);
    QPalette palette = view_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    view_->setPalette(palette);
    view_->document()->setDocumentMargin(0);
    // A message is read, not panned by touch; Qt would keep the gesture's
    // state past the box's end.
    view_->viewport()->ungrabGesture(Qt::PanGesture);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(true);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon_, 0, 0, Qt::AlignTop);
    grid->addWidget(view_, 0, 1);
    grid->addWidget(buttons, 1, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    FitToScreen();
    ok_->setDefault(true);
    ok_->setFocus(Qt::OtherFocusReason);
}

int TErrorBox::TitleWidth(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + kTitleBarExtraLines * metrics.height();
}

void TErrorBox::FitToScreen() {
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    const QFontMetrics metrics(view_->font());

    // What the box needs beside the text: margins, the icon, the button row,
    // and the window manager's frame and title bar (about two lines each).
    const QMargins margins = layout()->contentsMargins();
    const int spacing = std::max(layout()->spacing(), 0);
    const int besideText = margins.left() + margins.right() + icon_->sizeHint().width() + spacing;
    const int titleLine = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont)).height();
    const int aboveAndBelow =
        margins.top() + margins.bottom() + spacing + ok_->sizeHint().height() + 2 * metrics.height() + 2 * titleLine;

    const int widest = std::max(available.width() - 2 * kScreenMargin - besideText, 20 * metrics.averageCharWidth());
    const int tallest = std::max(available.height() - 2 * kScreenMargin - aboveAndBelow, 3 * metrics.lineSpacing());
    // The caret of a keyboard selection needs a pixel or two at the end.
    const int caret = 2;
    const int textWidth =
        std::min(std::max(NaturalWidth(text_, metrics) + caret, TitleWidth(windowTitle()) - besideText), widest);
    // Beyond what the screen allows the text scrolls, never cut.
    const int textHeight = std::min(WrappedHeight(text_, view_->font(), textWidth) + caret, tallest);
    view_->setFixedSize(textWidth, std::max(textHeight, icon_->sizeHint().height()));
}

void TErrorBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The keyboard goes to the box at once, once it is on screen: Enter or
    // Escape dismisses it.
    QMetaObject::invokeMethod(this, &QWidget::activateWindow, Qt::QueuedConnection);
    // Screen readers read an alert whole as it appears.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
