/*
 * Plays the user for the window tests, with simulated mouse and keyboard input, and reads back
 * what the windows show. FillRows, ChooseMenuItem and ResultCaptions go through the global Form1,
 * so the windows must have been created first. BoxRecorder replaces the application's box
 * presenter while it lives and keeps a copy of what each box held.
 */
#include "WindowTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include "MainWindow.h"

// The cast does not check the type: a LadderApplication must already exist, as LADDER_QT_TEST_MAIN
// arranges.
LadderApplication& App() { return *static_cast<LadderApplication*>(QCoreApplication::instance()); }

// The presenter captures this, so the recorder must outlive every box shown until its destructor
// replaces the presenter.
BoxRecorder::BoxRecorder() {
    App().SetBoxPresenter([this](QMessageBox& box) {
        ShownBox shown;
        shown.title = box.windowTitle();
        shown.text = box.text();
        shown.format = box.textFormat();
        shown.icon = box.icon();
        shown.modality = box.windowModality();
        shown.buttons = box.standardButtons();
        shown.hasParent = box.parentWidget() != nullptr;
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown.labelText = label->text();
            shown.labelFormat = label->textFormat();
        }
        // Unlike exec(), this returns without a click. A box that fails to become active is still
        // recorded, with a warning.
        box.show();
        if (!QTest::qWaitForWindowActive(&box)) qWarning("the ErrorBox did not become active");
        box.hide();
        boxes.append(shown);
    });
}

// Sets a modal exec(), not the presenter found before, so an outer recorder would stop recording
// once an inner one ends.
BoxRecorder::~BoxRecorder() {
    App().SetBoxPresenter([](QMessageBox& box) { box.exec(); });
}

void TypeOver(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(field, c.toLatin1());
        } else {
            // keyClick takes a plain char, so other characters travel as the text of a key event.
            QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void PasteOver(QLineEdit* field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// Both lists need four entries. A status is the index of a radio button within its group, so 0
// clicks the first.
void FillRows(const QStringList& ratings, const QList<int>& statuses) {
    const std::array<QLineEdit*, 4> fields{Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4};
    const std::array<TRadioGroup*, 4> groups{Form1->RadioGroup1, Form1->RadioGroup2, Form1->RadioGroup3,
                                             Form1->RadioGroup4};
    for (int row = 0; row < 4; ++row) {
        TypeOver(fields[row], ratings.at(row));
        const auto items = groups[row]->findChildren<QRadioButton*>();
        QTest::mouseClick(items.at(statuses.at(row)), Qt::LeftButton);
    }
}

void ChooseMenuItem(QAction* item) {
    QMenuBar* bar = Form1->MainMenu1;
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        // Only items directly in a top-level menu are found, not those of a submenu.
        if (menu == nullptr || !menu->actions().contains(item)) continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        if (!QTest::qWaitForWindowExposed(menu)) qWarning("the menu did not open");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        return;
    }
    qWarning("no menu holds the item");
}

// A caption stands at row * 3 + column: the loss of row 1 is entry 4.
QStringList ResultCaptions() {
    QStringList captions;
    for (int row = 0; row < 4; ++row)
        for (const auto column : {ladder::ResultColumn::Win, ladder::ResultColumn::Loss, ladder::ResultColumn::Prob})
            captions << Form1->ResultLabel(row, column)->text();
    return captions;
}
