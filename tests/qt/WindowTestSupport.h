#pragma once
// Shared by the window tests: the application as the program builds it, a
// base fixture that opens the windows for each test and reaches the rows'
// controls by row, the ErrorBox recorded instead of run, and typing and
// clicking as a user does.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include "ArithmeticEnvironment.h"
#include "ErrorBox.h"
#include "LadderApplication.h"
#include "RatingSheet.h"

class QAction;
class QLineEdit;
class QRadioButton;
class TRadioGroup;
class TResultLabel;

// The program's application object.
LadderApplication& App();

// Base of the window suites: start-up's windows before each test, gone after
// it. Rows are indexed 0 to 3, as in the rating sheet.
class WindowSuite : public QObject {
    Q_OBJECT

protected:
    static QLineEdit* RatingField(int row);
    static TRadioGroup* StatusGroup(int row);
    static QRadioButton* StatusItem(int row, int item);
    static TResultLabel* ResultBox(int row, ladder::ResultColumn column);
    // What the four rows hold now: the rating texts and the selected items.
    static QStringList RatingTexts();
    static QList<int> Statuses();

private slots:
    void init();
    void cleanup();
};

// One ErrorBox as it was put before the user.
struct ShownBox {
    QString title;
    QString text;                       // the message the box was given
    QString shownText;                  // what its text view holds
    Qt::WindowModality modality = Qt::NonModal;
    Qt::WindowFlags flags;
    QWidget* owner = nullptr;           // the window the box belongs to
    QWidget* transientParent = nullptr; // the window the window system ties it to
    QSize size;
    QSize textViewSize;
    bool hasIcon = false;
    QStringList buttons;
    bool active = false;                // it became the active window
    QString focus;                      // the text of what had the focus then
};

// Records every ErrorBox while it lives. The box is shown and made active,
// as the user would see it, then closed without a modal loop. A check, if
// given, looks at the box while it is on show.
class BoxRecorder {
public:
    explicit BoxRecorder(std::function<void(TErrorBox&)> check = {});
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
