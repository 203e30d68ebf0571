#include "MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "About.h"
#include "DesignedFonts.h"
#include "EventHandler.h"

QPointer<TForm1> Form1;

namespace {

int ColumnIndex(ladder::ResultColumn column) {
    switch (column) {
        case ladder::ResultColumn::Win: return 0;
        case ladder::ResultColumn::Loss: return 1;
        case ladder::ResultColumn::Prob: return 2;
    }
    return 0;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setupUi(this);
    ladder::ApplyDesignedFontHeights(*this);
    // The description's place on screen: the outer top-left corner.
    move(property("screenPosition").toPoint());

    ratingFields_ = {Edit1, Edit2, Edit3, Edit4};
    statusGroups_ = {RadioGroup1, RadioGroup2, RadioGroup3, RadioGroup4};
    resultLabels_ = {{{p1win, p1loose, p1prob},
                      {p2win, p2loose, p2prob},
                      {p3win, p3loose, p3prob},
                      {p4win, p4loose, p4prob}}};
    for (const auto& row : resultLabels_)
        for (QLabel* label : row) ShowResult(label, label->text());

    // Typing at once replaces the first field's "0".
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

QLabel* TForm1::ResultLabel(int rowIndex, ladder::ResultColumn column) const {
    return resultLabels_.at(rowIndex).at(ColumnIndex(column));
}

ladder::RatingSheet TForm1::BoundSheet() {
    ladder::RatingSheet sheet;
    for (int row = 0; row < 4; ++row) {
        sheet.RatingText[row] = ratingFields_[row]->text().toStdString();
        sheet.Status[row] = statusGroups_[row]->ItemIndex() == 1 ? ladder::StatusChoice::MoreThan30
                                                                 : ladder::StatusChoice::FewerThan30;
        for (const auto column : {ladder::ResultColumn::Win, ladder::ResultColumn::Loss, ladder::ResultColumn::Prob})
            sheet.ResultText(row, column) = ResultLabel(row, column)->text().toStdString();
    }
    // Each written text reaches its label before the command goes on, so the
    // rows written before a failure stay on show.
    sheet.OnResultWritten = [this](int rowIndex, ladder::ResultColumn column, const std::string& text) {
        ShowResult(ResultLabel(rowIndex, column), QString::fromStdString(text));
    };
    return sheet;
}

void TForm1::ShowResult(QLabel* label, const QString& text) {
    label->setText(text);
    // The accessible name says row and column; screen readers get the value here.
    label->setAccessibleDescription(text);
}

void TForm1::Button1Click() {
    ladder::RunEventHandler([this] {
        ladder::RatingSheet sheet = BoundSheet();
        ladder::ProcessSheet(sheet);
    });
}

void TForm1::Exit1Click() {
    ladder::RunEventHandler([this] { close(); });
}

void TForm1::About1Click() {
    ladder::RunEventHandler([] {
        AboutForm->show();
        AboutForm->raise();
        AboutForm->activateWindow();
    });
}

void TForm1::closeEvent(QCloseEvent* event) {
    ladder::RunEventHandler([this] { FormClose(); });
    event->accept();
}

void TForm1::FormClose() {
    // Ends the event loop once control returns to it; asking twice is harmless.
    QCoreApplication::exit(0);
}
