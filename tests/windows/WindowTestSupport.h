#pragma once
// Shared by the window tests: the application as the program builds it, the
// ErrorBox recorded instead of run, and typing and clicking as a user does.

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "ArithmeticEnvironment.h"
#include "LadderApplication.h"

class QAbstractButton;
class QAction;
class QLineEdit;
class QWidget;

// The program's application object.
LadderApplication& App();

// One ErrorBox as it was put before the user.
struct ShownBox {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
    QMessageBox::StandardButtons buttons;
    bool hasParent = false;
    QString labelText;                  // what the box's text label holds
    Qt::TextFormat labelFormat = Qt::AutoText;
};

// Records every ErrorBox while it lives. The box is shown and made active,
// as the user would see it, then closed without a modal loop.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    QList<ShownBox> boxes;
};

// Selects the field's text from the keyboard and types over it.
void TypeOver(QLineEdit* field, const QString& text);
// Puts the text on the clipboard and pastes it over the field's text with
// the keyboard, as a user pastes a copied rating.
void PasteOver(QLineEdit* field, const QString& text);
// Types the four ratings and picks the four statuses with the mouse.
void FillRows(const QStringList& ratings, const QList<int>& statuses = {0, 0, 0, 0});
// Chooses an item of the main window's menu bar with the mouse.
void ChooseMenuItem(QAction* item);
// The twelve result captions, row by row: win, loss, prob.
QStringList ResultCaptions();

// main() of a test suite: the arithmetic first, then the application.
#define LADDER_QT_TEST_MAIN(TestClass)                          \
    int main(int argc, char** argv) {                           \
        ladder::EstablishArithmeticEnvironment();               \
        LadderApplication application(argc, argv);              \
        TestClass test;                                         \
        return QTest::qExec(&test, argc, argv);                 \
    }
