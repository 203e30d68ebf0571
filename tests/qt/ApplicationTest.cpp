// The application as a whole: start-up, the ending with exit code 0, and the
// ErrorBox's text, title, presentation and what it leaves behind.

#include <QClipboard>
#include <QIcon>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "About.h"
#include "ArithmeticEnvironment.h"
#include "BuildFacts.h"
#include "EventHandler.h"
#include "Failures.h"
#include "MainWindow.h"
#include "WindowTestSupport.h"

namespace {

enum class End { Sair, CloseBox, SairTwice };

void ThrowFromHandler(const QString& message) {
    ladder::RunEventHandler([&] { throw ladder::Failure(message.toStdString()); });
}

}  // namespace

Q_DECLARE_METATYPE(End)

class ApplicationTest : public WindowSuite {
    Q_OBJECT

private slots:

    void startUp() {
        QCOMPARE(App().Title(), ladder::build::kProductName);
        // The main window first and shown, the About window made hidden.
        QVERIFY(Form1->isVisible());
        QVERIFY(AboutForm != nullptr && !AboutForm->isVisible());
        QCOMPARE(AboutForm->parentWidget(), Form1.data());
        // The task-bar text is the application's title, the caption the window's.
        QCOMPARE(Form1->windowIconText(), ladder::build::kProductName);
        QCOMPARE(Form1->windowTitle(), ladder::build::kMainWindowTitle);
        QCOMPARE(QApplication::windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
                 QImage(":/icons/mainicon.xpm").convertToFormat(QImage::Format_ARGB32));
        // Only closing the main window ends the program.
        QVERIFY(!QApplication::quitOnLastWindowClosed());
        QVERIFY(ladder::ArithmeticEnvironmentIsEstablished());
    }

    void ending_data() {
        QTest::addColumn<End>("how");
        QTest::addColumn<bool>("aboutShown");
        QTest::newRow("Sair") << End::Sair << false;
        QTest::newRow("close box") << End::CloseBox << false;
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
        QTimer::singleShot(0, [how] {
            switch (how) {
                case End::Sair: ChooseMenuItem(Form1->Exit1); break;
                // What the window system sends for the close box or Alt+F4.
                case End::CloseBox: Form1->windowHandle()->close(); break;
                case End::SairTwice:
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
        QTest::newRow("a letter gets the full stop") << "Floating point overflow" << "Floating point overflow.";
        QTest::newRow("a digit gets the full stop") << "row 7" << "row 7.";
        QTest::newRow("a full stop stays single") << "Done." << "Done.";
        QTest::newRow("empty stays empty") << "" << "";
        QTest::newRow("a blank") << "trailing " << "trailing ";
        QTest::newRow("an exclamation mark") << "stop!" << "stop!";
        QTest::newRow("a closing parenthesis") << "(aside)" << "(aside)";
        QTest::newRow("a quote") << "'abc'" << "'abc'";
        QTest::newRow("a slash, code 47") << "a/" << "a/.";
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
        QCOMPARE(recorder.boxes[0].shownText, text);
    }

    void errorBoxPresentation() {
        BoxRecorder recorder;
        ThrowFromHandler("Floating point overflow");
        QCOMPARE(recorder.boxes.size(), 1);
        const ShownBox& box = recorder.boxes[0];
        QCOMPARE(box.title, ladder::build::kProductName);
        QVERIFY(box.hasIcon);
        QCOMPARE(box.buttons, QStringList{"OK"});
        QCOMPARE(box.modality, Qt::ApplicationModal);
        // The keyboard is in the box, on "OK".
        QVERIFY(box.active);
        QCOMPARE(box.focus, "OK");
        // It belongs to the window it blocks, which the window system keeps
        // it above and minimises it with; no minimise box of its own.
        QCOMPARE(box.owner, Form1.data());
        QCOMPARE(box.transientParent, Form1.data());
        QCOMPARE(box.flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(box.flags & Qt::CustomizeWindowHint);
        QVERIFY(!(box.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(box.flags & Qt::WindowCloseButtonHint);
    }

    // Messages of any length up to the longest a failure carries are shown
    // whole: wrapped within the screen, never cut, and the box is wide enough
    // for its title.
    void errorBoxFitsItsMessage_data() {
        QTest::addColumn<QString>("message");
        const QString quoted = "' is not a valid integer value";
        QTest::newRow("short") << "Floating point overflow";
        QTest::newRow("empty") << "";
        QTest::newRow("a rating of 301 characters") << "'" + QString(301, '7') + quoted;
        QTest::newRow("4096 characters, no blank") << "'" + QString(4065, 'x') + quoted;
        QTest::newRow("4096 characters of words")
            << "'" + QString("abc ").repeated(1016) + QString(1, 'y') + quoted;
        QTest::newRow("wide letters") << "'" + QString(2000, 'W') + quoted;
    }

    void errorBoxFitsItsMessage() {
        QFETCH(QString, message);
        QVERIFY(message.size() <= 4096);
        const QString text = QString::fromStdString(ladder::FailureDisplayText(message.toStdString()));
        bool whole = false;
        BoxRecorder recorder([&whole, &text](TErrorBox& box) {
            // Every line of the laid-out text fits the view's width, and what
            // does not fit its height can be scrolled to.
            QPlainTextEdit* view = box.TextView();
            const int width = view->viewport()->width();
            qreal height = 0;
            int shown = 0;
            for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
                QTextLayout* layout = block.layout();
                for (int i = 0; i < layout->lineCount(); ++i) {
                    const QTextLine line = layout->lineAt(i);
                    if (line.naturalTextWidth() > width) return;
                    height += line.height();
                    shown += line.textLength();
                }
            }
            if (shown < text.size()) return;
            if (height > view->viewport()->height() && !view->verticalScrollBar()->isVisible()) return;
            whole = true;
        });
        ThrowFromHandler(message);
        QCOMPARE(recorder.boxes.size(), 1);
        const ShownBox& box = recorder.boxes[0];
        QCOMPARE(box.shownText, text);
        QVERIFY(whole);
        // Within the screen, and wide enough for "Vantrel's Ladder System".
        const QRect screen = Form1->screen()->availableGeometry();
        QVERIFY2(box.size.width() <= screen.width() && box.size.height() <= screen.height(),
                 qPrintable(QString("%1 x %2").arg(box.size.width()).arg(box.size.height())));
        QVERIFY(box.size.width() >= TErrorBox::TitleWidth(box.title));
    }

    // The message can be selected and copied from the keyboard and the mouse.
    void errorBoxTextCanBeCopied_data() {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("Tab, Ctrl+A, Ctrl+C") << true;
        QTest::newRow("double click, Ctrl+C") << false;
    }

    void errorBoxTextCanBeCopied() {
        QFETCH(bool, keyboard);
        QString copied;
        BoxRecorder recorder([&copied, keyboard](TErrorBox& box) {
            QGuiApplication::clipboard()->clear();
            QCOMPARE(QApplication::focusWidget(), box.OkButton());
            QPlainTextEdit* view = box.TextView();
            if (keyboard) {
                QTest::keyClick(box.OkButton(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), view);
                QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
            } else {
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(6, 6));
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            // Read only: typing changes nothing.
            QTest::keyClicks(view, "zz");
            QVERIFY(!view->toPlainText().contains("zz"));
        });
        ThrowFromHandler("'Ratingtext' is not a valid integer value");
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(copied, keyboard ? QString("'Ratingtext' is not a valid integer value.") : QString("Ratingtext"));
    }

    void errorBoxTitleIsTheTitleOfTheMoment() {
        BoxRecorder recorder;
        App().SetTitle("Another title");
        ThrowFromHandler("x");
        App().SetTitle(LadderApplication::kTitle);
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].title, "Another title");
    }

    void errorBoxReleasesTheMouse() {
        BoxRecorder recorder;
        RatingField(0)->grabMouse();
        QCOMPARE(QWidget::mouseGrabber(), RatingField(0));
        ThrowFromHandler("x");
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
            TypeOver(RatingField(0), "abc");
            QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        } else {
            ThrowFromHandler("x");
        }
        QCOMPARE(recorder.boxes.size(), 1);
        // The box belonged to the window the user was in.
        QCOMPARE(recorder.boxes[0].owner, active);
        QCOMPARE(recorder.boxes[0].transientParent, active);
        QTRY_COMPARE(QApplication::activeWindow(), active);
        QVERIFY(AboutForm->isVisible());
    }
};

LADDER_QT_TEST_MAIN(ApplicationTest)
#include "ApplicationTest.moc"
