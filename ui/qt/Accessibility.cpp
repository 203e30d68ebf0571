#include "Accessibility.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

#include <algorithm>

namespace ladder {

namespace {

// A result box: a label named by its row and column ("Jogador 1 Ganha")
// whose text is the value. Screen readers read a label's text through the
// text interface, and follow its changes there.
class ResultBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ResultBoxAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Value();
        return QAccessibleWidget::text(kind);
    }

    QString text(int startOffset, int endOffset) const override {
        return Value().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Value().size()); }

    // Read only, nothing to select, no caret.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    // One plain run of text, no attributes.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // The text stands centred at the top of the box.
    QRect characterRect(int offset) const override {
        const QString value = Value();
        if (offset < 0 || offset >= value.size()) return {};
        const QFontMetrics metrics(Label()->font());
        const QRect line = TextLine(metrics);
        const int left = line.left() + metrics.horizontalAdvance(value.left(offset));
        const QRect character(left, line.top(), metrics.horizontalAdvance(value.at(offset)), line.height());
        return QRect(Label()->mapToGlobal(character.topLeft()), character.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Label()->mapFromGlobal(point);
        const QFontMetrics metrics(Label()->font());
        const QRect line = TextLine(metrics);
        if (!line.contains(local)) return -1;
        const QString value = Value();
        for (int offset = 0; offset < value.size(); ++offset)
            if (local.x() < line.left() + metrics.horizontalAdvance(value.left(offset + 1))) return offset;
        return -1;
    }

private:
    QLabel* Label() const { return static_cast<QLabel*>(widget()); }
    QString Value() const { return Label()->text(); }
    QRect TextLine(const QFontMetrics& metrics) const {
        const QSize size(metrics.horizontalAdvance(Value()), metrics.height());
        return QStyle::alignedRect(Qt::LeftToRight, Label()->alignment(), size, Label()->contentsRect());
    }
};

// The About window: a dialog whose parts are read as they stand, top to
// bottom and left to right: product line, UIN, e-mail, web address, the
// freeware line, then "Ok".
class AboutAccessible : public QAccessibleWidget {
public:
    explicit AboutAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Dialog) {}

    int childCount() const override { return static_cast<int>(Parts().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> parts = Parts();
        if (index < 0 || index >= parts.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(parts[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return static_cast<int>(Parts().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> Parts() const {
        QList<QWidget*> parts = widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        parts.removeIf([](const QWidget* part) { return part->isWindow(); });
        std::stable_sort(parts.begin(), parts.end(), [](const QWidget* a, const QWidget* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return parts;
    }
};

QAccessibleInterface* WindowsInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("TResultLabel")) return new ResultBoxAccessible(static_cast<QLabel*>(object));
    if (className == QLatin1String("TAboutForm")) return new AboutAccessible(static_cast<QWidget*>(object));
    // The failure box, read whole as it appears, as for a message box.
    if (className == QLatin1String("TErrorBox"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(WindowsInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace ladder
