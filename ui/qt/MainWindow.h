#pragma once
// The calculator window: four rows bound to the Process command's rating
// sheet, the "Processar" button, the instructions and the menu. Its components
// are members by their design names (Edit1, RadioGroup1, p1win, Button1, ...).

#include <QMainWindow>
#include <QPointer>

#include <array>

#include "RadioGroup.h"
#include "RatingSheet.h"
#include "SheetRun.h"
#include "ResultLabel.h"
#include "ui_MainWindow.h"

class QCloseEvent;

class TForm1 : public QMainWindow, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The controls of one row, rows indexed 0 to 3 as in the rating sheet.
    QLineEdit* RatingField(int rowIndex) const;
    TRadioGroup* StatusGroup(int rowIndex) const;
    // The result box that shows one column of one row; an unknown row or
    // column throws, as the sheet does.
    TResultLabel* ResultLabel(int rowIndex, ladder::ResultColumn column) const;

public slots:
    // Bound by name in the window description.
    void Button1Click();
    void Exit1Click();
    void About1Click();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();
    void BindSheetPlaces();

    std::array<QLineEdit*, 4> ratingFields_{};
    std::array<TRadioGroup*, 4> statusGroups_{};
    // The result boxes' names, held where the sheet holds the results, so
    // that the sheet's own ResultText finds a row's column.
    mutable ladder::RatingSheet resultBoxNames_;
    // Runs the Process command on what the fields hold.
    ladder::SheetRunner runner_;
    // The About window was shown when this window was minimised.
    bool aboutHiddenWithMe_ = false;
};

// The program's main window, set when start-up creates it.
extern QPointer<TForm1> Form1;
