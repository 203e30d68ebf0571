// The application as a whole: start-up, the ending with exit code 0, and the
// ErrorBox's text, title, presentation and what it leaves behind.

#include <QIcon>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "About.h"
#include "ArithmeticEnvironment.h"
#include "EventHandler.h"
#include "Failures.h"
#include "MainWindow.h"
#include "WindowTestSupport.h"

namespace {

// The ways ending() asks the program to end; carried as a test data column.
enum class End { Sair, CloseBox, SairTwice };

// Throws inside RunEventHandler, so the message takes the road of a failure in a window's own
// handler: caught there, turned into display text and handed to the application. It crosses as
// UTF-8, which the row ending in a two-byte letter relies on.
void ThrowFromHandler(const QString& message) {
    ladder::RunEventHandler([&] { throw ladder::Failure(message.toStdString()); });
}

}  // namespace

// The macro specialises a template of Qt's, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(End)

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function and each of its data
    // rows, so no row inherits windows from the one before.
    void init() {
        App().CreateWindows();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    void cleanup() { App().DestroyWindows(); }

    void startUp() {
        QCOMPARE(App().Title(), "Vantrel's Ladder System");
        // The main window first and shown, the About window made hidden.
        QVERIFY(Form1->isVisible());
        QVERIFY(AboutForm != nullptr && !AboutForm->isVisible());
        QCOMPARE(AboutForm->parentWidget(), Form1.data());
        // The task-bar text is the application's title, the caption the window's.
        QCOMPARE(Form1->windowIconText(), "Vantrel's Ladder System");
        QCOMPARE(Form1->windowTitle(), "Vantrel's Ladder System V 1.10");
        // The comparison of two images also looks at their pixel format, so both sides are brought
        // to the same one first.
        QCOMPARE(QApplication::windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                 QImage(":/icons/mainicon.xpm").convertToFormat(QImage::Format_ARGB32));
        // Only closing the main window ends the program.
        QVERIFY(!QApplication::quitOnLastWindowClosed());
        // The test's main() establishes the environment before it builds the application; this
        // checks that neither the application nor its windows disturbed it.
        QVERIFY(ladder::ArithmeticEnvironmentIsEstablished());
    }

    void ending_data() {
        QTest::addColumn<End>("how");
        QTest::addColumn<bool>("aboutShown");
        QTest::newRow("Sair") << End::Sair << false;
        QTest::newRow("close box") << End::CloseBox << false;
        // With About open, a second visible window must not keep the program running.
        QTest::newRow("Sair while About is shown") << End::Sair << true;
        QTest::newRow("close box while About is shown") << End::CloseBox << true;
        QTest::newRow("asked twice") << End::SairTwice << false;
    }

    void ending() {
        QFETCH(End, how);
        QFETCH(bool, aboutShown);
        if (aboutShown) {
            ChooseMenuItem(Form1->About1);
            QVERIFY(QTest::qWaitForWindowActive(AboutForm));
        }
        // The timer fires once exec() is running. A request made before that would be lost,
        // because quitting has no effect without a running loop.
        QTimer::singleShot(0, [how] {
            switch (how) {
                case End::Sair: ChooseMenuItem(Form1->Exit1); break;
                // What the window system sends for the close box or Alt+F4.
                case End::CloseBox: Form1->windowHandle()->close(); break;
                case End::SairTwice:
                    // trigger() acts directly, whereas ChooseMenuItem would process events while
                    // it waits for the menu, and the two requests would no longer follow each
                    // other at once.
                    Form1->Exit1->trigger();
                    Form1->windowHandle()->close();
                    break;
            }
        });
        // A watchdog instead of a hang, should the loop never end.
        QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
        QCOMPARE(App().exec(), 0);
        QVERIFY(!Form1->isVisible());
    }

    void errorBoxText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        // The rows differ in their last character. The expected texts fit one rule: a code above
        // the full stop's 46 gets a full stop, others do not. Here "w" is 119 and "7" is 55; the
        // blank is 32, "!" 33, the quote 39 and ")" 41.
        QTest::newRow("a letter gets the full stop") << "Floating point overflow" << "Floating point overflow.";
        QTest::newRow("a digit gets the full stop") << "row 7" << "row 7.";
        QTest::newRow("a full stop stays single") << "Done." << "Done.";
        QTest::newRow("empty stays empty") << "" << "";
        QTest::newRow("a blank") << "trailing " << "trailing ";
        QTest::newRow("an exclamation mark") << "stop!" << "stop!";
        QTest::newRow("a closing parenthesis") << "(aside)" << "(aside)";
        QTest::newRow("a quote") << "'abc'" << "'abc'";
        // 47 is the first code above 46, so this row holds the edge of the rule.
        QTest::newRow("a slash, code 47") << "a/" << "a/.";
        // In UTF-8 the last byte of "é" is 169; read as a signed char it would be negative and
        // fall below 46.
        QTest::newRow("a two-byte letter") << QString::fromUtf8("café") << QString::fromUtf8("café.");
        QTest::newRow("markup stays text") << "<i>x</i>" << "<i>x</i>.";
    }

    void errorBoxText() {
        QFETCH(QString, message);
        QFETCH(QString, text);
        BoxRecorder recorder;
        ThrowFromHandler(message);
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].text, text);
        // Property and label are read separately, so a text changed on its way to the label would
        // show up.
        QCOMPARE(recorder.boxes[0].labelText, text);
    }

    void errorBoxPresentation() {
        BoxRecorder recorder;
        ThrowFromHandler("Floating point overflow");
        QCOMPARE(recorder.boxes.size(), 1);
        const ShownBox& box = recorder.boxes[0];
        QCOMPARE(box.title, "Vantrel's Ladder System");
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.modality, Qt::ApplicationModal);
        QVERIFY(!box.hasParent);
        QCOMPARE(box.format, Qt::PlainText);
        QCOMPARE(box.labelFormat, Qt::PlainText);
    }

    void errorBoxTitleIsTheTitleOfTheMoment() {
        BoxRecorder recorder;
        App().SetTitle("Another title");
        ThrowFromHandler("x");
        // Restored before the comparisons, since a failing QCOMPARE returns at once and would
        // leave the changed title to later tests.
        App().SetTitle(LadderApplication::kTitle);
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].title, "Another title");
    }

    void errorBoxReleasesTheMouse() {
        BoxRecorder recorder;
        Form1->Edit1->grabMouse();
        QCOMPARE(QWidget::mouseGrabber(), Form1->Edit1);
        ThrowFromHandler("x");
        // The recorder has already closed the box, so this also shows that the grab is not handed
        // back to the field afterwards.
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
    }

    void errorBoxReactivates_data() {
        QTest::addColumn<bool>("aboutActive");
        QTest::newRow("the main window, About shown behind it") << false;
        QTest::newRow("the About window") << true;
    }

    void errorBoxReactivates() {
        QFETCH(bool, aboutActive);
        BoxRecorder recorder;
        ChooseMenuItem(Form1->About1);
        QTRY_COMPARE(QApplication::activeWindow(), AboutForm.data());
        QWidget* active = AboutForm;
        if (!aboutActive) {
            Form1->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), Form1.data());
            active = Form1;
            // "Processar" with a rating the conversion rejects.
            TypeOver(Form1->Edit1, "abc");
            QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        } else {
            ThrowFromHandler("x");
        }
        QCOMPARE(recorder.boxes.size(), 1);
        // The box took the activation while it was shown. Its return comes from the window system
        // some time later, hence the retrying comparison.
        QTRY_COMPARE(QApplication::activeWindow(), active);
        QVERIFY(AboutForm->isVisible());
    }
};

LADDER_QT_TEST_MAIN(ApplicationTest)
#include "ApplicationTest.moc"
