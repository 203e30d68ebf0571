// The calculator window through its real widgets: start state, layout and
// texts, runs typed and clicked, failures, focus, hints and accessibility.

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolTip>

#include <stdexcept>

#include "About.h"
#include "ArithmeticEnvironment.h"
#include "BuildFacts.h"
#include "DesignFile.h"
#include "MainWindow.h"
#include "WindowTestSupport.h"

namespace {

// Flattens the rows into one list, row by row with win, loss and probability in turn, the order in
// which ResultCaptions is compared.
QStringList Rows(const QStringList& row1, const QStringList& row2, const QStringList& row3,
                 const QStringList& row4) {
    return row1 + row2 + row3 + row4;
}
// The captions a result row starts with, so an expected row of kZeros also stands for a row that
// no run has written.
const QStringList kZeros{"0", "0", "0"};

enum class Run { ButtonClick, MenuItem, EnterOnButton, SpaceOnButton, EnterInField };

}  // namespace

// Lets a test table carry a Run in a column. The macro must stand at global scope, so the unnamed
// namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(Run)

namespace {

// Starts a calculation the way a user would, through real mouse and key events. EnterInField is
// the exception: it presses Enter where no calculation is expected to follow.
void Process(Run how) {
    switch (how) {
        case Run::ButtonClick: QTest::mouseClick(Form1->Button1, Qt::LeftButton); break;
        case Run::MenuItem: ChooseMenuItem(Form1->Process1); break;
        case Run::EnterOnButton:
            // The key cases give the button keyboard focus first, so that the press meets it in
            // the state a user tabbing to it would find.
            Form1->Button1->setFocus(Qt::TabFocusReason);
            QTest::keyClick(Form1->Button1, Qt::Key_Return);
            break;
        case Run::SpaceOnButton:
            Form1->Button1->setFocus(Qt::TabFocusReason);
            QTest::keyClick(Form1->Button1, Qt::Key_Space);
            break;
        case Run::EnterInField: QTest::keyClick(Form1->Edit2, Qt::Key_Return); break;
    }
}

}  // namespace

// Checks the global Form1 against the Designer file and against fixed figures. Qt Test calls a
// slot once for each row its _data partner adds, and several partners use a component's name as
// the row's tag, by which the slot then finds the widget. Tables with no earlier run expect zeros
// in unwritten rows, so a test must begin with the window in its start state.
class MainWindowTest : public WindowSuite {
    Q_OBJECT

private slots:
    void startState() {
        QCOMPARE(RatingTexts(), QStringList({"0", "0", "0", "0"}));
        QCOMPARE(Statuses(), QList<int>({0, 0, 0, 0}));
        QCOMPARE(ResultCaptions(), Rows(kZeros, kZeros, kZeros, kZeros));
        // Focus with the text selected is what makes the key press below replace the "0"; with a
        // bare cursor the field would read "07" or "70".
        QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
        QCOMPARE(Form1->Edit1->selectedText(), "0");
        // A digit typed at once replaces the "0".
        QTest::keyClick(QApplication::focusWidget(), '7');
        QCOMPARE(Form1->Edit1->text(), "7");
    }

    // What the window's code and the other front ends take from the design's
    // map of the sheet: each row's six components in one line, in the same
    // columns from row to row, and each named by its row and column.
    void sheetMap() {
        // Both maps below hold pointers into this object's component list, so it has to outlive
        // them and stay unchanged.
        const DesignedWindow design = ReadDesign(MainWindowDesign());
        QMap<QString, const DesignedComponent*> headings;  // by sheet field
        QMap<int, QMap<QString, const DesignedComponent*>> rows;  // row, then field ("" for the name)
        for (const DesignedComponent& c : design.components) {
            const QString role = c.dynamic.value("role").toString();
            const QString field = c.dynamic.value("sheetField").toString();
            if (role == QLatin1String("column heading")) headings.insert(field, &c);
            // A component without a sheetField gives an empty string here, which files the row's
            // name under the key "".
            if (c.dynamic.contains("sheetRow")) rows[c.dynamic.value("sheetRow").toInt()].insert(field, &c);
        }
        const QStringList fields{"RatingText", "Status", "WinText", "LossText", "ProbText"};
        // QMap hands out its keys in sorted order, so the expected list is sorted before the
        // comparison.
        QStringList sortedFields = fields;
        sortedFields.sort();
        QCOMPARE(headings.keys(), sortedFields);
        QCOMPARE(rows.keys(), QList<int>({1, 2, 3, 4}));
        // Zero until row 2 sets it to the distance from row 1; rows 3 and 4 must then repeat that
        // distance.
        int step = 0;
        for (int n = 1; n <= 4; ++n) {
            const auto& row = rows[n];
            // Five fields and the row's name make 6. A missing component lowers the count, and so
            // does a second one with the same field, as it replaces the first in the map.
            QCOMPARE(row.size(), 1 + fields.size());
            const DesignedComponent* name = row.value(QString());
            QVERIFY(name != nullptr);
            QCOMPARE(name->dynamic.value("role").toString(), "row name");
            for (const QString& field : fields) {
                const DesignedComponent* c = row.value(field);
                QVERIFY2(c != nullptr, qPrintable(field));
                // "Jogador 1 Ganha": the row's name and the column's heading.
                QCOMPARE(c->accessibleName, name->text + ' ' + headings[field]->text);
                // The status group's frame starts 16 pixels above the line.
                QCOMPARE(c->geometry.top(), name->geometry.top() - (field == QLatin1String("Status") ? 16 : 0));
                // Row 1 is the model for the columns: the other rows must match its left edges and
                // classes. For row 1 itself the two checks hold trivially.
                QCOMPARE(c->geometry.left(), rows[1][field]->geometry.left());
                QCOMPARE(c->kind, rows[1][field]->kind);
            }
            if (n > 1) {
                // Safe to look up without a null check, as the round before has already verified
                // that row's name.
                const int gap = name->geometry.top() - rows[n - 1][QString()]->geometry.top();
                if (step == 0) step = gap;
                QCOMPARE(gap, step);
            }
            // Inside a group of height g, with t the text height (13 at the
            // design resolution) and h = (g - t - 5) div 2, item i lies at
            // left 8, top t + 1 + i * h, w - 10 wide and h high.
            const DesignedComponent* group = row.value("Status");
            const QList<DesignedComponent> items = design.ChildrenOf(group->name);
            QCOMPARE(items.size(), 2);
            // A group 48 high gives h = (48 - 13 - 5) / 2 = 15, so the items start at y = 14 and y
            // = 29, the second right below the first.
            const int t = 13, h = (group->geometry.height() - t - 5) / 2;
            for (int i = 0; i < 2; ++i)
                QCOMPARE(items[i].geometry, QRect(8, t + 1 + i * h, group->geometry.width() - 10, h));
        }
        // Rows lying on top of each other would have gaps of 0 throughout and pass the comparison
        // in the loop, so that case is ruled out here.
        QVERIFY(step > 0);
        // One title and one instructions heading, which the page makes headings.
        int titles = 0, instructionHeadings = 0;
        for (const DesignedComponent& c : design.components) {
            const QString role = c.dynamic.value("role").toString();
            // A comparison adds 1 when it holds and 0 otherwise, which makes the sums plain
            // counts.
            titles += role == QLatin1String("title");
            instructionHeadings += role == QLatin1String("instructions heading");
        }
        QCOMPARE(titles, 1);
        QCOMPARE(instructionHeadings, 1);
    }

    void windowSettings() {
        QCOMPARE(Form1->objectName(), "Form1");
        QCOMPARE(Form1->windowTitle(), ladder::build::kMainWindowTitle);
        const DesignedWindow design = ReadDesign(MainWindowDesign());
        // Place as well as size comes from the design, so the window must open where the Designer
        // file puts it.
        QCOMPARE(Form1->pos(), design.geometry.topLeft());
        QCOMPARE(Form1->size(), design.geometry.size());
        QCOMPARE(Form1->menuBar(), Form1->MainMenu1);
        // The minimum has to lie below these bounds both ways, or the window could not be made
        // small enough to need its scroll bars.
        QVERIFY(Form1->minimumSize().width() < 789 && Form1->minimumSize().height() < 402);
        // QImage's comparison also takes the pixel format into account, so both images are
        // converted to the same one first.
        QCOMPARE(Form1->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                 QImage(":/icons/mainicon.xpm").convertToFormat(QImage::Format_ARGB32));
        // Black wherever no control stands, also beyond the content.
        const QImage client = Form1->ClientScroll->grab().toImage();
        // The points are in the scroll area's own coordinates; the last one tests the part of it
        // that the content does not reach.
        for (const QPoint p : {QPoint(2, 2), QPoint(700, 300), QPoint(800, 420)})
            QCOMPARE(client.pixelColor(p), QColor(Qt::black));
        // The buttons' Enter is theirs alone: no default button.
        QVERIFY(!Form1->Button1->isDefault());
    }

    // Every component of the client area and every status item, as the
    // Designer file gives it.
    void components_data() {
        // The table carries what the design says of each component, fonts and colours already
        // inherited, and the component's name serves as the row's tag.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");

        const DesignedWindow design = ReadDesign(MainWindowDesign());
        int rows = 0;
        for (const DesignedComponent& c : design.components) {
            // Null when the parent is not in the list, as for the window's direct children, whose
            // parent name is empty. The condition below tests for that before it reads the kind.
            const DesignedComponent* parent = design.Find(c.parent);
            if (c.parent != QLatin1String("ClientArea") && !(parent && parent->kind == QLatin1String("TRadioGroup")))
                continue;
            QTest::newRow(qPrintable(c.name)) << c.kind << c.geometry << c.text << c.family << c.pixelSize << c.bold
                                              << c.italic << c.colour << c.background;
            // Counted so that a filter matching too little fails the run instead of quietly
            // testing fewer widgets. Adding or removing a control in the design means changing the
            // totals below.
            ++rows;
        }
        // 38 visible controls, and two items in each of the four groups.
        QCOMPARE(rows, 38 + 8);
    }

    void components() {
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QColor, colour);
        QFETCH(QColor, background);

        // The tag is the component's name in the design, which the built widget must bear as its
        // object name.
        auto* widget = Form1->findChild<QWidget*>(QTest::currentDataTag());
        QVERIFY(widget != nullptr);
        // The meta-object names the most derived class that has Q_OBJECT, so a class declared
        // without it would report its base's name here and fail.
        QCOMPARE(widget->metaObject()->className(), kind);
        QCOMPARE(widget->geometry(), geometry);
        // A widget passes at most one of these casts. One that passes none leaves the text empty,
        // and the design must then give it no text either.
        QString shown;
        if (auto* label = qobject_cast<QLabel*>(widget)) shown = label->text();
        if (auto* field = qobject_cast<QLineEdit*>(widget)) shown = field->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) shown = button->text();
        if (auto* group = qobject_cast<QGroupBox*>(widget)) shown = group->title();
        QCOMPARE(shown, text);

        // The designed face, resolved to an installed one of the same pixel
        // height, weight and slant.
        const QFont font = widget->font();
        // The QFont holds what was asked for and QFontInfo what the system supplies. The family is
        // compared on the request; size, weight and slant on the font really used.
        const QFontInfo resolved(font);
        QCOMPARE(font.family(), family);
        QVERIFY2(QFontDatabase::families().contains(resolved.family()), qPrintable(resolved.family()));
        QCOMPARE(resolved.pixelSize(), pixelSize);
        QCOMPARE(resolved.bold(), bold);
        QCOMPARE(resolved.italic(), italic);
        // Every caption fits its box at the design's size.
        const QFontMetrics metrics(font);
        // Labels are measured by their text alone, in width and in height.
        if (qobject_cast<QLabel*>(widget)) {
            QVERIFY2(metrics.horizontalAdvance(text) <= geometry.width(), qPrintable(text));
            QVERIFY(metrics.height() <= geometry.height());
        }
        // A radio button needs room for its mark and the gap beside its text too, so its size hint
        // is used instead of the text's width.
        if (qobject_cast<QRadioButton*>(widget)) QVERIFY(widget->sizeHint().width() <= geometry.width());

        // An invalid colour means that the design sets none, and the application's own text colour
        // is expected.
        const QColor expected = colour.isValid() ? colour : QApplication::palette().color(QPalette::WindowText);
        QCOMPARE(widget->palette().color(QPalette::WindowText), expected);
        // The pixel is taken at the lower left, because filled labels show their text centred at
        // the top and it would otherwise risk hitting a letter.
        if (background.isValid()) {
            QVERIFY(widget->autoFillBackground());
            QCOMPARE(widget->grab().toImage().pixelColor(1, geometry.height() - 2), background);
        } else if (qobject_cast<QLabel*>(widget)) {
            QVERIFY(!widget->autoFillBackground());
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Plain text keeps a caption from being read as markup, and the labels take no
            // selection by mouse or keyboard.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
            // A filled background is what tells the two kinds apart: labels with one are centred,
            // labels without one start at the left.
            const Qt::Alignment align = background.isValid() ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop;
            QCOMPARE(label->alignment(), align);
        }
    }

    // Turns the design's menu tree into one row per item. The names in the bar's actions lead to
    // the menus, and the names in a menu's actions lead to the captions in actionTexts.
    void menu_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("menuTitle");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("caption");
        // Each menu of the bar and each of its items, as the design orders them.
        const DesignedWindow design = ReadDesign(MainWindowDesign());
        const DesignedComponent* bar = design.Find("MainMenu1");
        QVERIFY(bar != nullptr);
        int items = 0;
        for (const QString& menu : bar->actions) {
            const DesignedComponent* designed = design.Find(menu);
            QVERIFY(designed != nullptr);
            // The position starts again for each menu, while items runs on through all of them for
            // the total check at the end.
            for (int position = 0; position < designed->actions.size(); ++position, ++items) {
                const QString& item = designed->actions[position];
                QTest::newRow(qPrintable(item)) << menu << designed->text << position << design.actionTexts.value(item);
            }
        }
        QCOMPARE(items, 3);
    }

    void menu() {
        QFETCH(QString, menu);
        QFETCH(QString, menuTitle);
        QFETCH(int, position);
        QFETCH(QString, caption);
        const auto bar = Form1->MainMenu1->actions();
        // The number of menus and their order are fixed here, File1 before Help1, and do not come
        // from the design.
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->menu(), Form1->File1);
        QCOMPARE(bar[1]->menu(), Form1->Help1);
        auto* owner = Form1->findChild<QMenu*>(menu);
        QVERIFY(owner != nullptr);
        QCOMPARE(owner->title(), menuTitle);
        auto* item = Form1->findChild<QAction*>(QTest::currentDataTag());
        QVERIFY(item != nullptr);
        // Looking the item up with value gives null for a position past the end, so a menu that is
        // too short fails the comparison instead of stopping the program.
        QCOMPARE(owner->actions().value(position), item);
        QCOMPARE(item->text(), caption);
        // No mnemonics, shortcuts, separators or check marks.
        QVERIFY(!item->text().contains('&') && !owner->title().contains('&'));
        QVERIFY(item->shortcut().isEmpty());
        QVERIFY(!item->isCheckable());
        for (QAction* each : owner->actions()) QVERIFY(!each->isSeparator());
    }

    // Each row gives the ratings of an optional earlier run, the input under test, the way to
    // start it and the twelve captions expected. An empty first list means no earlier run.
    void runs_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("ratings");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<Run>("how");
        QTest::addColumn<QStringList>("results");

        const QList<int> fewer{0, 0, 0, 0};
        // The figures fit the Elo expectancy 1 / (1 + 10^(-200/400)), about 0.76 for a lead of
        // 200, and a factor of 50 with fractions cut: 50 * 0.2403 = 12.01 gives 12 and 50 * 0.7597
        // = 37.98 gives 37.
        const QStringList duel = Rows({"12", "37", "76%"}, {"37", "12", "24%"}, kZeros, kZeros);
        // Four equal players have a chance of 25% each: 50 * 0.75 = 37.5 is shown as 37 and 50 *
        // 0.25 = 12.5 as 12.
        const QStringList four = Rows({"37", "12", "25%"}, {"37", "12", "25%"}, {"37", "12", "25%"}, {"37", "12", "25%"});
        // The same ratings go through the button, the menu item, Enter and space, and each way
        // must give the same captions.
        QTest::newRow("two players, button") << QStringList{} << QStringList{"1200", "1000", "0", "0"} << fewer
                                             << Run::ButtonClick << duel;
        QTest::newRow("two players, menu item") << QStringList{} << QStringList{"1200", "1000", "0", "0"} << fewer
                                                << Run::MenuItem << duel;
        QTest::newRow("two players, Enter on the button")
            << QStringList{} << QStringList{"1200", "1000", "0", "0"} << fewer << Run::EnterOnButton << duel;
        QTest::newRow("two players, space on the button")
            << QStringList{} << QStringList{"1200", "1000", "0", "0"} << fewer << Run::SpaceOnButton << duel;
        // Enter in a field must leave even the start zeros alone, though the ratings are ready to
        // be calculated.
        QTest::newRow("Enter in a rating field runs nothing")
            << QStringList{} << QStringList{"1200", "1000", "0", "0"} << fewer << Run::EnterInField
            << Rows(kZeros, kZeros, kZeros, kZeros);
        // The second status item lowers the factor to 30: 30 * 0.2403 = 7.2 gives 7 and 30 *
        // 0.7597 = 22.8 gives 22. The percentages do not depend on it.
        QTest::newRow("more than 30 games, rows 1 and 2")
            << QStringList{} << QStringList{"1200", "1000", "0", "0"} << QList<int>{1, 1, 0, 0} << Run::ButtonClick
            << Rows({"7", "22", "76%"}, {"22", "7", "24%"}, kZeros, kZeros);
        // Here row 1 fits a factor of 20, 4.8 cut to 4 and 15.2 to 15, while row 2 keeps its 50.
        // The factor belongs to the player, not to the match.
        QTest::newRow("more than 30 games, row 1 rated 2400")
            << QStringList{} << QStringList{"2400", "2200", "0", "0"} << QList<int>{1, 0, 0, 0} << Run::ButtonClick
            << Rows({"4", "15", "76%"}, {"37", "12", "24%"}, kZeros, kZeros);
        // A zero in row 3 or 4 means no player, but rows 1 and 2 take part even at 0, as two
        // equals with 50% each.
        QTest::newRow("all zero") << QStringList{} << QStringList{"0", "0", "0", "0"} << fewer << Run::ButtonClick
                                  << Rows({"25", "25", "50%"}, {"25", "25", "50%"}, kZeros, kZeros);
        // $5DC is 5 * 256 + 13 * 16 + 12 = 1500, the same as 01500, so the two are equals. The
        // signed zeros count as 0 and leave rows 3 and 4 out.
        QTest::newRow("hexadecimal and leading zeros")
            << QStringList{} << QStringList{"$5DC", "01500", "+0", "-0"} << fewer << Run::MenuItem
            << Rows({"25", "25", "50%"}, {"25", "25", "50%"}, kZeros, kZeros);
        QTest::newRow("four players") << QStringList{} << QStringList{"1000", "1000", "1000", "1000"} << fewer
                                      << Run::ButtonClick << four;
        // Three equals share the chance in thirds: 50 * 2/3 = 33.3 gives 33 and 50 * 1/3 = 16.7
        // gives 16.
        QTest::newRow("three players")
            << QStringList{} << QStringList{"1000", "1000", "1000", "0"} << fewer << Run::ButtonClick
            << Rows({"33", "16", "33%"}, {"33", "16", "33%"}, {"33", "16", "33%"}, kZeros);
        // A run writes only the rows that take part, so row 4 still shows its figures from the run
        // with four.
        QTest::newRow("three players after four keep row 4")
            << QStringList{"1000", "1000", "1000", "1000"} << QStringList{"1000", "1000", "1000", "0"} << fewer
            << Run::ButtonClick << Rows({"33", "16", "33%"}, {"33", "16", "33%"}, {"33", "16", "33%"}, {"37", "12", "25%"});
        QTest::newRow("two players after four keep rows 3 and 4")
            << QStringList{"1000", "1000", "1000", "1000"} << QStringList{"1200", "1000", "0", "0"} << fewer
            << Run::MenuItem << Rows({"12", "37", "76%"}, {"37", "12", "24%"}, {"37", "12", "25%"}, {"37", "12", "25%"});
        // Rows 1 and 2 are now equal and would show 25, 25 and 50% if calculated. The old figures
        // staying proves that nothing was written.
        QTest::newRow("row 3 at 0 with row 4 rated changes nothing")
            << QStringList{"1200", "1000", "0", "0"} << QStringList{"1000", "1000", "0", "1000"} << fewer
            << Run::ButtonClick << duel;
        // Results come from the ratings alone; a second run does not build on what the first one
        // showed.
        QTest::newRow("the same input twice writes the same texts")
            << QStringList{"1200", "1000", "0", "0"} << QStringList{"1200", "1000", "0", "0"} << fewer
            << Run::ButtonClick << duel;
    }

    // Runs one row of the table, and also checks that no message box appears and that the input
    // fields are left alone.
    void runs() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, ratings);
        QFETCH(QList<int>, statuses);
        QFETCH(Run, how);
        QFETCH(QStringList, results);
        // Created ahead of the earlier run, so a box raised by either run is counted.
        BoxRecorder recorder;
        // The earlier run goes through the button in every case; only the run under test uses the
        // row's own way.
        if (!before.isEmpty()) {
            FillRows(before);
            Process(Run::ButtonClick);
        }
        FillRows(ratings, statuses);
        Process(how);
        QCOMPARE(ResultCaptions(), results);
        QVERIFY(recorder.boxes.isEmpty());
        // The command never touches what the user typed or chose.
        QCOMPARE(RatingTexts(), ratings);
        QCOMPARE(Statuses(), statuses);
    }

    // Ratings and statuses are all changed without starting a run, to values that would give other
    // figures, and the captions must still be those of the last run.
    void resultsChangeOnlyThroughProcessar() {
        FillRows({"1200", "1000", "0", "0"});
        Process(Run::ButtonClick);
        const QStringList shown = ResultCaptions();
        FillRows({"2400", "10", "1000", "1000"}, {1, 1, 1, 1});
        QCOMPARE(ResultCaptions(), shown);
    }

    // Here the results column tells how far a failed run got: untouched captions mean that it
    // stopped before its first write.
    void failures_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("ratings");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QStringList>("results");

        const QStringList duel = Rows({"12", "37", "76%"}, {"37", "12", "24%"}, kZeros, kZeros);
        QTest::newRow("a word") << QStringList{} << QStringList{"1000", "abc", "0", "0"}
                                << "'abc' is not a valid integer value." << Rows(kZeros, kZeros, kZeros, kZeros);
        // Rows 2 and 4 are both bad and the box quotes row 2, so the texts have to be converted
        // from the top down, stopping at the first failure.
        QTest::newRow("the first bad row is named")
            << QStringList{} << QStringList{"1000", "x2", "0", "y4"} << "'x2' is not a valid integer value."
            << Rows(kZeros, kZeros, kZeros, kZeros);
        // The earlier results survive even though the bad text is in row 1, and the tags must
        // appear in the box as typed, not as bold text.
        QTest::newRow("markup stays text")
            << QStringList{"1200", "1000", "0", "0"} << QStringList{"<b>x</b>", "1000", "0", "0"}
            << "'<b>x</b>' is not a valid integer value." << duel;
        QTest::newRow("Portuguese letters") << QStringList{} << QStringList{QString::fromUtf8("vença"), "0", "0", "0"}
                                            << QString::fromUtf8("'vença' is not a valid integer value.")
                                            << Rows(kZeros, kZeros, kZeros, kZeros);
        // An empty field is an error and not a zero, although a zero in row 3 would simply leave
        // that player out.
        QTest::newRow("an empty row 3") << QStringList{} << QStringList{"1000", "1000", "", "0"}
                                        << "'' is not a valid integer value." << Rows(kZeros, kZeros, kZeros, kZeros);
        // Row 1 is worked out and written, a sure win at 0, 20 and 100%, before row 2 overflows.
        // Row 2 therefore keeps 37, 12 and 24% from the run before.
        QTest::newRow("overflow keeps the rows written before it")
            << QStringList{"1200", "1000", "0", "0"} << QStringList{"20000", "0", "0", "0"} << "Floating point overflow."
            << Rows({"0", "20", "100%"}, {"37", "12", "24%"}, kZeros, kZeros);
        // With the ratings exchanged it is row 1 that overflows, ahead of any write, so all the
        // earlier captions remain.
        QTest::newRow("overflow at row 1 changes nothing")
            << QStringList{"1200", "1000", "0", "0"} << QStringList{"0", "20000", "0", "0"} << "Floating point overflow."
            << duel;
    }

    // Makes one run fail, checks the box and what the window still shows, then runs good input to
    // prove that the failure left nothing behind.
    void failures() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, ratings);
        QFETCH(QString, boxText);
        QFETCH(QStringList, results);
        BoxRecorder recorder;
        if (!before.isEmpty()) {
            FillRows(before);
            Process(Run::ButtonClick);
        }
        // The statuses are mixed so that a failure resetting them to the first item would show;
        // row 2's is checked below.
        FillRows(ratings, {0, 1, 0, 1});
        Process(Run::ButtonClick);

        // Exactly one box: a failure must not go unreported, nor be reported twice.
        QCOMPARE(recorder.boxes.size(), 1);
        const ShownBox& box = recorder.boxes.first();
        QCOMPARE(box.title, ladder::build::kProductName);
        QCOMPARE(box.text, boxText);
        QCOMPARE(box.shownText, boxText);
        QCOMPARE(ResultCaptions(), results);
        QCOMPARE(RatingTexts(), ratings);
        QCOMPARE(StatusGroup(1)->ItemIndex(), 1);
        // The program goes on as before: the window is active and usable,
        // the arithmetic unchanged.
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // An overflow could leave the floating-point settings changed, and later results would
        // then be wrong without any message.
        QVERIFY(ladder::ArithmeticEnvironmentIsEstablished());
        FillRows({"1200", "1000", "0", "0"});
        Process(Run::ButtonClick);
        // Only rows 1 and 2 are compared, since a run with two players does not write the others.
        // Row 2's 37 and 12 also show that its status is back at the first item.
        QCOMPARE(ResultCaptions().mid(0, 6), QStringList({"12", "37", "76%", "37", "12", "24%"}));
    }

    // The stops are listed as Tab meets them from Edit1, so the list begins with the group after
    // it and ends on Edit1 itself, one full round.
    void tabOrder_data() {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("first items selected")
            << QList<int>{0, 0, 0, 0}
            << QStringList{"RadioGroup1Item0", "Edit2", "RadioGroup2Item0", "Edit3", "RadioGroup3Item0", "Edit4",
                           "RadioGroup4Item0", "Button1", "Edit1"};
        // Items 1 are selected in rows 2 and 4, and the tab order must lead to them instead of the
        // first items. Each group stays a single stop.
        QTest::newRow("a group's stop is its selected item")
            << QList<int>{0, 1, 0, 1}
            << QStringList{"RadioGroup1Item0", "Edit2", "RadioGroup2Item1", "Edit3", "RadioGroup3Item0", "Edit4",
                           "RadioGroup4Item1", "Button1", "Edit1"};
    }

    // Walks a full round backward and then a full round forward. The second relies on the first
    // having ended at Edit1.
    void tabOrder() {
        QFETCH(QList<int>, statuses);
        QFETCH(QStringList, stops);
        // Only the statuses that differ are clicked: a fresh window must be
        // right from the first key press, forward or backward.
        for (int row = 0; row < 4; ++row)
            if (statuses[row] != 0) QTest::mouseClick(StatusItem(row, statuses[row]), Qt::LeftButton);
        Form1->Edit1->setFocus(Qt::MouseFocusReason);

        // Sends the key to whatever has the focus and returns the name of the widget that has it
        // afterwards. A field whose text is not fully selected gets an altered name, so the list
        // comparison fails and shows which field it was.
        const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            QWidget* focused = QApplication::focusWidget();
            // A field entered from the keyboard has all its text selected.
            if (auto* field = qobject_cast<QLineEdit*>(focused)) {
                if (field->selectedText() != field->text()) return QString("unselected ") + field->objectName();
            }
            return focused->objectName();
        };
        QStringList backward;
        // Each name goes to the front, which turns the backward walk into tab order. Edit1 is
        // reached last and so comes first, followed by the stops without their final Edit1.
        for (int i = 0; i < stops.size(); ++i) backward.prepend(press(Qt::Key_Backtab, Qt::ShiftModifier));
        QCOMPARE(backward, QStringList{"Edit1"} + stops.mid(0, stops.size() - 1));

        QStringList forward;
        for (int i = 0; i < stops.size(); ++i) forward << press(Qt::Key_Tab, Qt::NoModifier);
        QCOMPARE(forward, stops);
    }

    // The status groups show their designed hint on the frame and on either
    // item; no other control shows one.
    void hints_data() {
        // Each row names a widget, a point within it and the hint expected there, with an empty
        // text for none.
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("hint");
        const DesignedWindow design = ReadDesign(MainWindowDesign());
        for (const DesignedComponent& c : design.ChildrenOf("ClientArea")) {
            // The design itself must give these controls no hint; the row then checks that the
            // built widget shows none, not even one from a neighbour.
            if (c.kind != QLatin1String("TRadioGroup")) {
                QVERIFY2(c.hint.isEmpty(), qPrintable(c.name));
                QTest::newRow(qPrintable(c.name)) << c.name << QPoint(3, 3) << QString();
                continue;
            }
            QVERIFY2(!c.hint.isEmpty(), qPrintable(c.name));
            // At x = 1 the point is on the group itself, left of the items, which start at x = 8.
            QTest::addRow("%s frame", qPrintable(c.name)) << c.name << QPoint(1, 30) << c.hint;
            // The items are expected to show the hint of their group, so the row takes c.hint and
            // not the item's own.
            for (const DesignedComponent& item : design.ChildrenOf(c.name))
                QTest::newRow(qPrintable(item.name)) << item.name << QPoint(20, 7) << c.hint;
        }
        QTest::newRow("ClientArea") << "ClientArea" << QPoint(3, 3) << QString();
    }

    void hints() {
        QFETCH(QString, widget);
        QFETCH(QPoint, at);
        QFETCH(QString, hint);
        auto* target = Form1->findChild<QWidget*>(widget);
        QVERIFY(target != nullptr);
        // The event is made by hand and sent directly, which spares the wait for the hover delay.
        // It needs the position both within the widget and on the screen.
        QHelpEvent event(QEvent::ToolTip, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        // Without a visible tip the text counts as empty, so one comparison serves both the
        // controls with a hint and those without.
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), hint);
    }

    // Only components for which the design sets an accessible name get a row; the others are not
    // tested here.
    void accessibleNames_data() {
        QTest::addColumn<QString>("name");
        const DesignedWindow design = ReadDesign(MainWindowDesign());
        for (const DesignedComponent& c : design.components)
            if (!c.accessibleName.isEmpty()) QTest::newRow(qPrintable(c.name)) << c.accessibleName;
    }

    // Asks Qt's accessibility layer, as a screen reader would, instead of reading the widget's
    // properties.
    void accessibleNames() {
        QFETCH(QString, name);
        auto* widget = Form1->findChild<QWidget*>(QTest::currentDataTag());
        QVERIFY(widget != nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        // A result box reads as a text: its value, under its row and column.
        if (auto* box = qobject_cast<TResultLabel*>(widget)) {
            // All four rows are rated so that each result box gets a figure. A box still at its
            // start "0" would make the value checks below prove little.
            FillRows({"1200", "1000", "1000", "1000"});
            Process(Run::ButtonClick);
            QVERIFY(box->text() != "0");
            QCOMPARE(accessible->role(), QAccessible::StaticText);
            // The name must still be the row and column after the run; the figure belongs in the
            // value and must not replace it.
            QCOMPARE(accessible->text(QAccessible::Name), name);
            QCOMPARE(accessible->text(QAccessible::Value), box->text());
            QAccessibleTextInterface* text = accessible->textInterface();
            QVERIFY(text != nullptr);
            // The text interface has to agree with the caption in length and content, as a reader
            // may fetch it piece by piece.
            QCOMPARE(text->characterCount(), box->text().size());
            QCOMPARE(text->text(0, text->characterCount()), box->text());
            // The last character stands where the box shows it.
            const QRect last = text->characterRect(text->characterCount() - 1);
            // Character rectangles are in screen coordinates and are mapped back into the box
            // before the test.
            QVERIFY(box->rect().contains(box->mapFromGlobal(last.center())));
            // The way back from a point to a character must lead to the same index, or the two
            // mappings have drifted apart.
            QCOMPARE(text->offsetAtPoint(last.center()), text->characterCount() - 1);
        }
    }

    // Keyboard focus on a status group: the dotted mark around the selected
    // item's text is drawn in the text's own colour, never lost on black.
    void focusMarkShowsOnBlack_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("item");
        for (int row = 0; row < 4; ++row)
            for (int item = 0; item < 2; ++item) QTest::addRow("row %d, item %d", row + 1, item) << row << item;
    }

    // Finds the focus mark by drawing the item with and without focus and taking the pixels that
    // differ.
    void focusMarkShowsOnBlack() {
        QFETCH(int, row);
        QFETCH(int, item);
        QRadioButton* target = StatusItem(row, item);
        // The click only selects the item. Going through the field and pressing Tab then gives it
        // the focus from the keyboard, and the tab order leads to the selected item of the group.
        QTest::mouseClick(target, Qt::LeftButton);
        RatingField(row)->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(RatingField(row), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        const QImage focused = target->grab().toImage();
        // The focus moves away without changing the selection, so the focus mark should be the
        // only difference between the two pictures.
        Form1->Button1->setFocus(Qt::TabFocusReason);
        const QImage unfocused = target->grab().toImage();

        // The style needs the widget's state and its text to work out where the focus rectangle
        // lies.
        QStyleOptionButton option;
        option.initFrom(target);
        option.text = target->text();
        const QRect mark = target->style()->subElementRect(QStyle::SE_RadioButtonFocusRect, &option, target);
        const QColor text = target->palette().color(QPalette::WindowText);
        int marked = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x) {
                // Equal pixels are not part of the mark. Each of the others must have exactly the
                // text's colour and lie within the style's focus rectangle.
                if (focused.pixel(x, y) == unfocused.pixel(x, y)) continue;
                QCOMPARE(focused.pixelColor(x, y), text);
                QVERIFY(mark.contains(x, y));
                ++marked;
            }
        // A dotted frame all round: every other pixel of its outline.
        QVERIFY2(marked >= mark.width() + mark.height() - 2, qPrintable(QString::number(marked)));
    }

    // The whole box of an item takes the click, not only its mark and text.
    void wholeItemTakesTheClick_data() {
        // Four rows, two items and four places give 32 cases. The place is passed as a word,
        // because the point depends on the built item's size.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("where");
        for (int row = 0; row < 4; ++row)
            for (int item = 0; item < 2; ++item)
                for (const char* where : {"past the text", "right end", "bottom right corner", "top left corner"})
                    QTest::addRow("row %d, item %d, %s", row + 1, item, where) << row << item << QString(where);
    }

    void wholeItemTakesTheClick() {
        QFETCH(int, row);
        QFETCH(int, item);
        QFETCH(QString, where);
        QRadioButton* target = StatusItem(row, item);
        // From the other item, picked in the middle of its text.
        QRadioButton* other = StatusItem(row, 1 - item);
        // Selecting the other item first makes sure that the click under test has something to
        // change.
        QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(30, other->height() / 2));
        QCOMPARE(StatusGroup(row)->ItemIndex(), 1 - item);

        // The item is 10 pixels narrower than its group and 15 high, as the formula for the
        // group's items in sheetMap gives it.
        QCOMPARE(target->size(), QSize(StatusGroup(row)->width() - 10, 15));
        // Screen readers are told the same box.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(target);
        QCOMPARE(accessible->rect(), QRect(target->mapToGlobal(QPoint(0, 0)), target->size()));
        const int textEnd = target->sizeHint().width();
        // Guarantees that the point 8 pixels past the text, used below, still lies inside the
        // item.
        QVERIFY(textEnd + 10 < target->width());
        // The last pixel is at width - 1 and height - 1, as a point at the full width would
        // already be outside. The final branch is the top left corner.
        const QPoint at = where == "past the text"         ? QPoint(textEnd + 8, target->height() / 2)
                          : where == "right end"           ? QPoint(target->width() - 1, target->height() / 2)
                          : where == "bottom right corner" ? QPoint(target->width() - 1, target->height() - 1)
                                                           : QPoint(0, 0);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QCOMPARE(StatusGroup(row)->ItemIndex(), item);
        // The two buttons must agree with ItemIndex, and selecting one has to clear the other.
        QVERIFY(target->isChecked() && !other->isChecked());
    }

    // The window finds a row's result box the sheet's way: a row or column
    // the sheet does not know is refused, never taken for another.
    void resultBoxes_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("box");
        // These are the endings of the boxes' object names, in column order: row 0 and column 1
        // give "p1loose".
        const char* columns[] = {"win", "loose", "prob"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
                QTest::addRow("p%d%s", row + 1, columns[column]) << row << column
                                                                  << QString("p%1%2").arg(row + 1).arg(columns[column]);
        // An empty box name marks a place outside the sheet. Both ends of both ranges are tried,
        // each together with a valid value for the other.
        QTest::newRow("column past Prob") << 0 << 3 << QString();
        QTest::newRow("negative column") << 1 << -1 << QString();
        QTest::newRow("row past 4") << 4 << 0 << QString();
        QTest::newRow("negative row") << -1 << 2 << QString();
    }

    void resultBoxes() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, box);
        // The cast also lets through the numbers outside the columns, so that the refusal is left
        // to ResultLabel.
        const auto resultColumn = static_cast<ladder::ResultColumn>(column);
        if (box.isEmpty()) {
            // The check also accepts exceptions derived from std::logic_error, such as
            // std::out_of_range.
            QVERIFY_THROWS_EXCEPTION(std::logic_error, Form1->ResultLabel(row, resultColumn));
            return;
        }
        // Compares pointers: the very widget of that name is wanted, not one with the same
        // caption.
        QCOMPARE(Form1->ResultLabel(row, resultColumn), Form1->findChild<TResultLabel*>(box));
    }

    // Each size comes with the scroll bars it should bring. The cases that shrink one direction
    // keep the other at its designed size, so a bar must not bring on the second one.
    void scrollBars_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        const QSize designed = ReadDesign(MainWindowDesign()).geometry.size();
        QTest::newRow("as designed") << designed << false << false;
        QTest::newRow("narrower than the content") << QSize(500, designed.height()) << true << false;
        QTest::newRow("lower than the content") << QSize(designed.width(), 300) << false << true;
        QTest::newRow("smaller both ways") << QSize(400, 250) << true << true;
        QTest::newRow("larger") << QSize(1100, 700) << false << false;
    }

    void scrollBars() {
        QFETCH(QSize, size);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        // Sets the window's size, not the content's; the content must keep its own, which the
        // checks after the wait confirm.
        Form1->resize(size);
        // The layout follows the resize through posted events.
        QTRY_COMPARE(Form1->ClientScroll->horizontalScrollBar()->isVisible(), horizontal);
        QTRY_COMPARE(Form1->ClientScroll->verticalScrollBar()->isVisible(), vertical);
        // The controls keep their places and sizes within the content.
        const DesignedWindow design = ReadDesign(MainWindowDesign());
        // The scroll area must not stretch or squeeze the content to fit, whichever size the
        // window has.
        QCOMPARE(Form1->ClientArea->size(), design.Find("ClientArea")->geometry.size());
        QCOMPARE(Form1->Button1->geometry(), design.Find("Button1")->geometry);
        if (horizontal) {
            // Scrolled fully to the right, the content lies left of the viewport's origin, hence
            // the negative x.
            Form1->ClientScroll->horizontalScrollBar()->setValue(Form1->ClientScroll->horizontalScrollBar()->maximum());
            QVERIFY(Form1->ClientArea->x() < 0);
            // This is the point just past the label's right edge, so it may equal the viewport's
            // width. A larger value would mean that the label cannot be scrolled fully into view.
            const QPoint edge = Form1->Label18->mapTo(Form1->ClientScroll->viewport(),
                                                      QPoint(design.Find("Label18")->geometry.width(), 0));
            QVERIFY(edge.x() <= Form1->ClientScroll->viewport()->width());
        }
    }
};

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included here, after the class.
LADDER_QT_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
