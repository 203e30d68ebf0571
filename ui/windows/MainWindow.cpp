#include "MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <string>

#include "About.h"
#include "Accessibility.h"
#include "DesignedFonts.h"
#include "EventHandler.h"

QPointer<TForm1> Form1;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    ladder::InstallAccessibleInterfaces();
    setupUi(this);
    ladder::ApplyDesignedFontHeights(*this);
    // The description's place on screen: the outer top-left corner.
    move(property("screenPosition").toPoint());

    ratingFields_ = {Edit1, Edit2, Edit3, Edit4};
    statusGroups_ = {RadioGroup1, RadioGroup2, RadioGroup3, RadioGroup4};
    for (int row = 0; row < 4; ++row) {
        const std::string prefix = "p" + std::to_string(row + 1);
        resultBoxNames_.WinText[row] = prefix + "win";
        resultBoxNames_.LossText[row] = prefix + "loose";
        resultBoxNames_.ProbText[row] = prefix + "prob";
    }

    // Typing at once replaces the first field's "0".
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

QLineEdit* TForm1::RatingField(int rowIndex) const { return ratingFields_.at(rowIndex); }

TRadioGroup* TForm1::StatusGroup(int rowIndex) const { return statusGroups_.at(rowIndex); }

TResultLabel* TForm1::ResultLabel(int rowIndex, ladder::ResultColumn column) const {
    const std::string& name = resultBoxNames_.ResultText(rowIndex, column);
    return ClientArea->findChild<TResultLabel*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly);
}

ladder::RatingSheet TForm1::BoundSheet() {
    ladder::RatingSheet sheet;
    for (int row = 0; row < 4; ++row) {
        sheet.RatingText[row] = RatingField(row)->text().toStdString();
        sheet.Status[row] = StatusGroup(row)->ItemIndex() == 1 ? ladder::StatusChoice::MoreThan30
                                                               : ladder::StatusChoice::FewerThan30;
        for (const auto column : {ladder::ResultColumn::Win, ladder::ResultColumn::Loss, ladder::ResultColumn::Prob})
            sheet.ResultText(row, column) = ResultLabel(row, column)->text().toStdString();
    }
    // Each written text reaches its box before the command goes on, so the
    // rows written before a failure stay on show.
    sheet.OnResultWritten = [this](int rowIndex, ladder::ResultColumn column, const std::string& text) {
        ResultLabel(rowIndex, column)->ShowResult(QString::fromStdString(text));
    };
    return sheet;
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

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || AboutForm == nullptr) return;
    // Minimised, the program goes to its task-bar entry as a whole: the
    // About window hides with this one and comes back with it.
    if (isMinimized()) {
        if (AboutForm->isVisible()) {
            aboutHiddenWithMe_ = true;
            AboutForm->hide();
        }
    } else if (aboutHiddenWithMe_) {
        aboutHiddenWithMe_ = false;
        AboutForm->setWindowState(AboutForm->windowState() & ~Qt::WindowMinimized);
        AboutForm->show();
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    ladder::RunEventHandler([this] { FormClose(); });
    event->accept();
}

void TForm1::FormClose() {
    // Ends the event loop once control returns to it; asking twice is harmless.
    QCoreApplication::exit(0);
}
