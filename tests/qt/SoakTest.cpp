// Long use of the calculator window: ten thousand runs of "Processar" through
// the real widgets, with valid, invalid and overflowing ratings, every failure
// answered in the ErrorBox's own modal loop. Each round of cases must give
// exactly what the first round gave, the heap and the widget tree must stay the
// size they were after warming up, and the arithmetic must be as at start-up.
// LeakSanitizer (the asan preset) checks at exit that nothing was lost.
//
// QLineEdit keeps an undo record for every character typed, pasted or
// deleted, for as long as the field lives; that history is what the user can
// walk back with Ctrl+Z, and it grows with the input, not with the runs
// (about 20 bytes a character). It is emptied at the start of every round of
// cases, so that anything else that grows from run to run stands out.

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <cstddef>

#include "ArithmeticEnvironment.h"
#include "MainWindow.h"
#include "WindowTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define LADDER_HEAP_FROM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LADDER_HEAP_FROM_ASAN 1
#endif
#endif
#ifdef LADDER_HEAP_FROM_ASAN
// The sanitizer runtime's count; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int kDefaultRuns = 10000;
// What warm caches may still add after two rounds; a leak of even a few
// dozen bytes per run goes far beyond it over thousands of runs.
constexpr qint64 kHeapSlackBytes = 256 * 1024;

// Bytes the program holds on the heap now.
qint64 HeapInUse() {
#ifdef LADDER_HEAP_FROM_ASAN
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
#endif
}

struct Case {
    QStringList ratings;
    QList<int> statuses;
};

// The first case writes every row, so each round starts from the same captions.
const QList<Case> kCases = {
    {{"1000", "1000", "1000", "1000"}, {0, 1, 0, 1}},
    {{"1200", "1000", "0", "0"}, {0, 0, 0, 0}},
    {{"1000", "abc", "0", "0"}, {1, 0, 0, 0}},
    {{"20000", "0", "0", "0"}, {0, 0, 0, 0}},
    {{"$5DC", " 1500", "+1500", "01500"}, {1, 1, 1, 1}},
    {{"1000", "1000", "0", "1000"}, {0, 0, 0, 0}},
    {{"0", "20000", "0", "0"}, {0, 1, 0, 0}},
    {{"2400", "2200", "0", "0"}, {1, 0, 0, 0}},
    {{QString(5000, 'x'), "0", "0", "0"}, {0, 0, 0, 0}},
    {{"1000", "1000", "1000", "0"}, {0, 0, 1, 0}},
    {{"", "0", "0", "0"}, {0, 0, 0, 0}},
    {{"-2147483647", "$7FFFFFFF", "1", "2"}, {1, 0, 1, 0}},
    {{"1500", "1400", "1300", "1200"}, {0, 1, 1, 0}},
    {{QString::fromUtf8("1500\u00e7"), "0", "0", "0"}, {0, 0, 0, 0}},
    {{"1000", "1000", "-30000", "0"}, {0, 0, 0, 0}},
};

struct Outcome {
    QStringList captions;
    QStringList boxes;
};

// Empties the fields' undo histories, leaving their texts as they are.
void ForgetUndoHistories() {
    for (int row = 0; row < 4; ++row) Form1->RatingField(row)->setText(Form1->RatingField(row)->text());
}

// The offscreen platform warns on every menu shown; it says nothing here.
QtMessageHandler qtTestHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    qtTestHandler(type, context, message);
}

int ObjectCount() { return Form1->findChildren<QObject*>().size() + App().findChildren<QObject*>().size(); }

}  // namespace

class SoakTest : public WindowSuite {
    Q_OBJECT

private slots:
    void initTestCase() {
        qtTestHandler = qInstallMessageHandler(QuietHandler);
        // The box runs its own modal loop, as for a user, who clicks its OK.
        App().SetBoxPresenter([this](TErrorBox& box) {
            QTimer::singleShot(0, &box, [&box] { QTest::mouseClick(box.OkButton(), Qt::LeftButton); });
            box.exec();
            boxes_ << box.Text();
        });
    }

    void cleanupTestCase() {
        App().SetBoxPresenter([](TErrorBox& box) { box.exec(); });
        qInstallMessageHandler(qtTestHandler);
    }

    void thousandsOfRuns() {
        const int runs = qEnvironmentVariableIsSet("LADDER_SOAK_RUNS")
                             ? qEnvironmentVariableIntValue("LADDER_SOAK_RUNS")
                             : kDefaultRuns;
        const int warmUpRuns = 2 * kCases.size();
        QVERIFY(runs >= warmUpRuns);
        QList<Outcome> firstRound;
        qint64 heapAfterWarmUp = 0;
        int objectsAfterWarmUp = 0;
        int failedRuns = 0;

        for (int run = 0; run < runs; ++run) {
            if (run % kCases.size() == 0) ForgetUndoHistories();
            if (run == warmUpRuns) {
                heapAfterWarmUp = HeapInUse();
                objectsAfterWarmUp = ObjectCount();
            }
            const Case& input = kCases[run % kCases.size()];
            for (int row = 0; row < 4; ++row) {
                PasteOver(RatingField(row), input.ratings[row]);
                QTest::mouseClick(StatusItem(row, input.statuses[row]), Qt::LeftButton);
            }
            boxes_.clear();
            // The button with the mouse, the button from the keyboard and the
            // menu item take turns. The item is triggered as the menu does
            // when it is chosen: each opening of a menu popup keeps about a
            // hundred bytes in Qt 6.4 itself (so does a program of bare Qt
            // widgets), which would hide anything of ours.
            switch (run % 3) {
                case 0: QTest::mouseClick(Form1->Button1, Qt::LeftButton); break;
                case 1:
                    Form1->Button1->setFocus(Qt::TabFocusReason);
                    QTest::keyClick(Form1->Button1, Qt::Key_Space);
                    break;
                case 2: Form1->Process1->trigger(); break;
            }
            const Outcome outcome{ResultCaptions(), boxes_};
            if (!outcome.boxes.isEmpty()) ++failedRuns;

            if (run < kCases.size()) {
                firstRound << outcome;
                continue;
            }
            const Outcome& first = firstRound[run % kCases.size()];
            if (outcome.captions != first.captions || outcome.boxes != first.boxes) {
                const QString difference = QString("run %1 gave %2 | %3 instead of %4 | %5")
                                               .arg(run)
                                               .arg(outcome.captions.join(' '), outcome.boxes.join(' '),
                                                    first.captions.join(' '), first.boxes.join(' '));
                QFAIL(qPrintable(difference.left(2000)));
            }
        }

        ForgetUndoHistories();
        const qint64 growth = HeapInUse() - heapAfterWarmUp;
        qInfo("%d runs, %d with an ErrorBox; heap growth after warming up: %lld bytes", runs, failedRuns,
              static_cast<long long>(growth));
        QVERIFY2(growth < kHeapSlackBytes, qPrintable(QString("the heap grew by %1 bytes").arg(growth)));
        QCOMPARE(ObjectCount(), objectsAfterWarmUp);
        QVERIFY(ladder::ArithmeticEnvironmentIsEstablished());
        // Every kind of run happened: results, conversion failures, overflows.
        QVERIFY(failedRuns > 0 && failedRuns < runs);
        QVERIFY(firstRound[2].boxes == QStringList{"'abc' is not a valid integer value."});
        QVERIFY(firstRound[3].boxes == QStringList{"Floating point overflow."});
    }

private:
    QStringList boxes_;
};

LADDER_QT_TEST_MAIN(SoakTest)
#include "SoakTest.moc"
