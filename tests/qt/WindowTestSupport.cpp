/*
 * Drives the calculator's real widgets through synthetic mouse and keyboard events and reads back
 * what they show. Each test gets new windows from init and loses them in cleanup, so the helpers
 * that go through the global Form1 work only between those two calls. ErrorBoxes reach a test
 * through the application's single box presenter, which a BoxRecorder replaces for its lifetime.
 */
#include "WindowTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include "MainWindow.h"

// The cast is unchecked, so a LadderApplication must already exist, as the suites' main arranges.
LadderApplication& App() { return *static_cast<LadderApplication*>(QCoreApplication::instance()); }

void WindowSuite::init() {
    App().CreateWindows();
    // Focus and key handling depend on an active window; if the wait times out, QVERIFY fails the
    // test before its body runs.
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void WindowSuite::cleanup() {
    QToolTip::hideText();
    App().DestroyWindows();
}

QLineEdit* WindowSuite::RatingField(int row) { return Form1->RatingField(row); }

TRadioGroup* WindowSuite::StatusGroup(int row) { return Form1->StatusGroup(row); }

QRadioButton* WindowSuite::StatusItem(int row, int item) {
    // The index follows the order of the group's direct children, and at() requires it to be in
    // range.
    return StatusGroup(row)->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly).at(item);
}

TResultLabel* WindowSuite::ResultBox(int row, ladder::ResultColumn column) { return Form1->ResultLabel(row, column); }

QStringList WindowSuite::RatingTexts() {
    QStringList texts;
    for (int row = 0; row < 4; ++row) texts << RatingField(row)->text();
    return texts;
}

QList<int> WindowSuite::Statuses() {
    QList<int> statuses;
    for (int row = 0; row < 4; ++row) statuses << StatusGroup(row)->ItemIndex();
    return statuses;
}

BoxRecorder::BoxRecorder(std::function<void(TErrorBox&)> check) {
    // The presenter captures this, so the recorder must stay alive and in place while it is
    // installed. Recorders do not nest: a second one takes over the boxes, and its end restores
    // the modal loop, not the first recorder.
    App().SetBoxPresenter([this, check](TErrorBox& box) {
        ShownBox shown;
        shown.title = box.windowTitle();
        shown.text = box.Text();
        shown.shownText = box.TextView()->toPlainText();
        shown.modality = box.windowModality();
        shown.flags = box.windowFlags();
        shown.owner = box.parentWidget();
        shown.hasIcon = !box.IconLabel()->pixmap().isNull();
        for (QAbstractButton* button : box.findChildren<QAbstractButton*>()) shown.buttons << button->text();
        box.show();
        shown.active = QTest::qWaitFor([&box] { return QApplication::activeWindow() == &box; });
        if (!shown.active) qWarning("the ErrorBox did not become active");
        if (auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget())) shown.focus = focused->text();
        shown.size = box.size();
        shown.textViewSize = box.TextView()->size();
        // The window system knows QWindows, so the tie is traced back to the widget that owns the
        // same handle; without a match transientParent stays null.
        if (QWindow* tied = box.windowHandle()->transientParent())
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->windowHandle() == tied) shown.transientParent = window;
        // The check runs before the append, so boxes does not yet hold the box it is looking at.
        if (check) check(box);
        box.hide();
        boxes.append(shown);
    });
}

BoxRecorder::~BoxRecorder() {
    App().SetBoxPresenter([](TErrorBox& box) { box.exec(); });
}

void TypeOver(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Deleting first means that an empty text still leaves the field empty.
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(field, c.toLatin1());
        } else {
            // Characters from 128 up, such as U+00E7 (231), travel as the event's text, with no
            // key code of their own.
            QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void PasteOver(QLineEdit* field, const QString& text) {
    // A single keystroke then enters a text of whatever length, but the previous clipboard content
    // is lost.
    QGuiApplication::clipboard()->setText(text);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

void FillRows(const QStringList& ratings, const QList<int>& statuses) {
    for (int row = 0; row < 4; ++row) {
        TypeOver(Form1->RatingField(row), ratings.at(row));
        const auto items = Form1->StatusGroup(row)->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        QTest::mouseClick(items.at(statuses.at(row)), Qt::LeftButton);
    }
}

void ChooseMenuItem(QAction* item) {
    QMenuBar* bar = Form1->MainMenu1;
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        // Only a menu's own actions are searched, not those of its submenus.
        if (menu == nullptr || !menu->actions().contains(item)) continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        if (!QTest::qWaitForWindowExposed(menu)) qWarning("the menu did not open");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        return;
    }
    qWarning("no menu holds the item");
}

// Row r and column c land at index 3 * r + c, so the loss of row 2 is at 7.
QStringList ResultCaptions() {
    QStringList captions;
    for (int row = 0; row < 4; ++row)
        for (const auto column : {ladder::ResultColumn::Win, ladder::ResultColumn::Loss, ladder::ResultColumn::Prob})
            captions << Form1->ResultLabel(row, column)->text();
    return captions;
}
