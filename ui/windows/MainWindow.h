#pragma once
// The calculator window: four rows bound to the Process command's rating
// sheet, the "Processar" button, the instructions and the menu. Its components
// are members by their design names (Edit1, RadioGroup1, p1win, Button1, ...).

#include <QMainWindow>
#include <array>
#include <QPointer>

#include "RatingSheet.h"
#include "RadioGroup.h"
#include "ui_MainWindow.h"

class QCloseEvent;

class TForm1 : public QMainWindow, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The result label that shows one column of one row (rows 0 to 3).
    QLabel* ResultLabel(int rowIndex, ladder::ResultColumn column) const;

public slots:
    // Bound by name in the window description.
    void Button1Click();
    void Exit1Click();
    void About1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();
    ladder::RatingSheet BoundSheet();
    static void ShowResult(QLabel* label, const QString& text);

    std::array<QLineEdit*, 4> ratingFields_;
    std::array<TRadioGroup*, 4> statusGroups_;
    std::array<std::array<QLabel*, 3>, 4> resultLabels_;
};

// The program's main window, set when start-up creates it.
extern QPointer<TForm1> Form1;
