// Rating texts of any length pasted into the window: the fields keep every
// character, and a run on a text of ten million characters ends with the
// result the short form of the rating gives, or with the ErrorBox.

#include <QLineEdit>
#include <QTest>

#include <limits>

#include "MainWindow.h"
#include "WindowTestSupport.h"

namespace {

// Qt keeps an undo record per pasted character, so ten million characters
// cost seconds and about a gigabyte: two such texts, the rest shorter but
// still far past QLineEdit's default limit of 32767.
constexpr qsizetype kTenMillion = 10'000'000;
constexpr qsizetype kHundredThousand = 100'000;
const QString kTooLong = QStringLiteral("Format result longer than 4096 characters.");

}  // namespace

class LongTextTest : public WindowSuite {
    Q_OBJECT

private slots:
    void fieldsHoldTextsOfAnyLength() {
        for (int row = 0; row < 4; ++row) QCOMPARE(RatingField(row)->maxLength(), std::numeric_limits<int>::max());
    }

    // A long text that stands for a short rating gives that rating's results.
    void longTextsThatAreRatings_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("longText");
        QTest::addColumn<QString>("shortText");
        QTest::newRow("zeros before 1500") << 0 << QString(kTenMillion, '0') + "1500" << "1500";
        QTest::newRow("blanks before 1000") << 1 << QString(kHundredThousand, ' ') + "1000" << "1000";
        QTest::newRow("zeros before $4B0") << 2 << "$" + QString(kHundredThousand, '0') + "4B0" << "1200";
        QTest::newRow("just past QLineEdit's default limit") << 3 << QString(32767, '0') + "1300" << "1300";
    }

    void longTextsThatAreRatings() {
        QFETCH(int, row);
        QFETCH(QString, longText);
        QFETCH(QString, shortText);
        BoxRecorder recorder;
        QStringList ratings{"1500", "1000", "1200", "1300"};

        ratings[row] = shortText;
        FillRows(ratings);
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        const QStringList expected = ResultCaptions();
        FillRows({"0", "0", "0", "0"});
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QVERIFY(ResultCaptions() != expected);

        ratings[row] = longText;
        for (int other = 0; other < 4; ++other)
            if (other != row) TypeOver(RatingField(other), ratings[other]);
        PasteOver(RatingField(row), longText);
        QCOMPARE(RatingField(row)->text().size(), longText.size());
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(ResultCaptions(), expected);
        QVERIFY(recorder.boxes.isEmpty());
    }

    // A text too long to quote gives the short message, and nothing changes.
    void longTextsThatAreNot_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("longText");
        QTest::newRow("ten million digits") << 0 << QString(kTenMillion, '1');
        QTest::newRow("letters in row 4") << 3 << QString(kHundredThousand, 'x');
        QTest::newRow("a rating after tabs") << 1 << QString(kHundredThousand, '\t') + "1000";
        QTest::newRow("accented letters") << 2 << QString(kHundredThousand, QChar(0xE7));
    }

    void longTextsThatAreNot() {
        QFETCH(int, row);
        QFETCH(QString, longText);
        BoxRecorder recorder;
        const QStringList before = ResultCaptions();
        PasteOver(RatingField(row), longText);
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(recorder.boxes.size(), 1);
        QCOMPARE(recorder.boxes[0].text, kTooLong);
        QCOMPARE(ResultCaptions(), before);
    }
};

LADDER_QT_TEST_MAIN(LongTextTest)
#include "LongTextTest.moc"
