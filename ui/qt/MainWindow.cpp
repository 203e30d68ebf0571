#include "MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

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

    BindSheetPlaces();

    // Typing at once replaces the first field's "0".
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

// The description marks each component of a row with the row ("sheetRow",
// 1 to 4) and the sheet field it edits or shows ("sheetField").
void TForm1::BindSheetPlaces() {
    static const QStringList fields{"RatingText", "Status", "WinText", "LossText", "ProbText"};
    std::set<std::pair<int, int>> bound;
    for (QWidget* widget : ClientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant row = widget->property("sheetRow");
        const int field = static_cast<int>(fields.indexOf(widget->property("sheetField").toString()));
        if (!row.isValid() || field < 0) continue;  // not a row's, or a row's name
        const int index = row.toInt() - 1;
        const std::string name = widget->objectName().toStdString();
        if (index < 0 || index >= 4 || !bound.emplace(index, field).second)
            throw std::logic_error(name + ": a sheet place out of range or taken twice");
        switch (field) {
            case 0: ratingFields_.at(index) = qobject_cast<QLineEdit*>(widget); break;
            case 1: statusGroups_.at(index) = qobject_cast<TRadioGroup*>(widget); break;
            case 2: resultBoxNames_.WinText[index] = name; break;
            case 3: resultBoxNames_.LossText[index] = name; break;
            case 4: resultBoxNames_.ProbText[index] = name; break;
        }
    }
    const bool kindsRight = std::ranges::none_of(ratingFields_, [](auto* f) { return f == nullptr; }) &&
                            std::ranges::none_of(statusGroups_, [](auto* g) { return g == nullptr; });
    if (bound.size() != static_cast<std::size_t>(4 * fields.size()) || !kindsRight)
        throw std::logic_error("the window description does not bind every sheet field");
}

QLineEdit* TForm1::RatingField(int rowIndex) const { return ratingFields_.at(rowIndex); }

TRadioGroup* TForm1::StatusGroup(int rowIndex) const { return statusGroups_.at(rowIndex); }

TResultLabel* TForm1::ResultLabel(int rowIndex, ladder::ResultColumn column) const {
    const std::string& name = resultBoxNames_.ResultText(rowIndex, column);
    return ClientArea->findChild<TResultLabel*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly);
}

void TForm1::Button1Click() {
    ladder::RunEventHandler([this] {
        std::array<std::string, 4> texts;
        ladder::SheetInput input;
        for (int row = 0; row < 4; ++row) {
            texts[row] = RatingField(row)->text().toStdString();
            input.ratingTexts[row] = texts[row];
            input.statuses[row] = StatusGroup(row)->ItemIndex() == 1 ? ladder::StatusChoice::MoreThan30
                                                                     : ladder::StatusChoice::FewerThan30;
        }
        std::optional<std::string> errorBox;
        runner_.Run(input, [&](const ladder::SheetRun& run) {
            // The rows written before a failure stay on show; the others keep
            // what they held.
            for (int row = 0; row < 4; ++row) {
                if (!run.written[row]) continue;
                for (const auto column : {ladder::ResultColumn::Win, ladder::ResultColumn::Loss, ladder::ResultColumn::Prob})
                    ResultLabel(row, column)->ShowResult(QString::fromStdString(run.sheet.ResultText(row, column)));
            }
            if (run.failure) errorBox = run.ErrorBoxText();
        });
        if (errorBox) ladder::ShowErrorBox(*errorBox);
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
