// One pathological paste into the calculator window: a rating text of many
// megabytes pasted into row 1 with Ctrl+V, then "Processar" clicked. Prints
// how long the paste and the run took and what the window showed; run it
// under /usr/bin/time for the peak memory (bench/pathological.sh does).
//
//   pasted_text_bench KIND MEGABYTES
//     KIND digits: "1" repeated (too long to quote: the short message)
//          zeros:  "0" repeated, then "1500" (a valid rating)
//          blanks: " " repeated, then "1500" (a valid rating)

#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstring>

#include "ArithmeticEnvironment.h"
#include "ErrorBox.h"
#include "LadderApplication.h"
#include "MainWindow.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s digits|zeros|blanks MEGABYTES\n", argv[0]);
        return 2;
    }
    const qsizetype length = static_cast<qsizetype>(std::atof(argv[2]) * 1000 * 1000);
    QString text;
    if (std::strcmp(argv[1], "digits") == 0) {
        text = QString(length, '1');
    } else if (std::strcmp(argv[1], "zeros") == 0) {
        text = QString(length - 4, '0') + "1500";
    } else if (std::strcmp(argv[1], "blanks") == 0) {
        text = QString(length - 4, ' ') + "1500";
    } else {
        std::fprintf(stderr, "unknown kind %s\n", argv[1]);
        return 2;
    }

    ladder::EstablishArithmeticEnvironment();
    int argumentCount = 1;
    LadderApplication application(argumentCount, argv);
    application.CreateWindows();
    if (!QTest::qWaitForWindowActive(Form1)) return 1;
    QString shown = "no box";
    application.SetBoxPresenter([&shown](TErrorBox& box) { shown = "box: " + box.Text(); });
    QApplication::clipboard()->setText(text);

    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    QTest::keyClick(Form1->Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Form1->Edit1, Qt::Key_V, Qt::ControlModifier);
    const qint64 pasteMs = timer.restart();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    const qint64 clickMs = timer.restart();
    // The click includes Qt's repaint of the long field; the handler alone:
    Form1->Button1Click();
    const qint64 handlerMs = timer.elapsed();

    std::printf("%s, %lld characters pasted (field holds %lld): paste %lld ms, click on Processar %lld ms "
                "(its handler alone %lld ms); row 1: %s %s %s; %s\n",
                argv[1], static_cast<long long>(text.size()), static_cast<long long>(Form1->Edit1->text().size()),
                static_cast<long long>(pasteMs), static_cast<long long>(clickMs), static_cast<long long>(handlerMs),
                qPrintable(Form1->p1win->text()), qPrintable(Form1->p1loose->text()),
                qPrintable(Form1->p1prob->text()), qPrintable(shown));
    application.DestroyWindows();
    return 0;
}
