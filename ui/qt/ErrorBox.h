#pragma once
// The box a failure is shown in: the error icon, the message and "OK". It
// belongs to the window it blocks, which the window manager keeps it above
// and minimises it with; it has no minimise box of its own. The message is
// wrapped within what the screen allows, whatever its length (up to 4096
// characters), and can be selected and copied. The box is at least wide
// enough for its title to show whole.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TErrorBox : public QDialog {
    Q_OBJECT

public:
    TErrorBox(const QString& title, const QString& text, QWidget* owner);

    QString Text() const { return text_; }
    QLabel* IconLabel() const { return icon_; }
    QPlainTextEdit* TextView() const { return view_; }
    QPushButton* OkButton() const { return ok_; }

    // The least width at which a window manager's title bar shows the title
    // whole beside its icon and buttons.
    static int TitleWidth(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitToScreen();

    QString text_;
    QLabel* icon_;
    QPlainTextEdit* view_;
    QPushButton* ok_;
};
