#pragma once
// The application object: the title, the icon and the look shared by every
// window, and the ErrorBox that shows each failure leaving an event handler.

#include <QApplication>
#include <QString>
#include <functional>
#include <memory>

#include "BuildFacts.h"
#include "EventHandler.h"

class TErrorBox;
class TForm1;

class LadderApplication : public QApplication, public ladder::FailureSink {
    Q_OBJECT

public:
    static inline const QString kTitle = QString::fromUtf8(ladder::build::kProductName);

    LadderApplication(int& argc, char** argv);
    ~LadderApplication() override;

    // Start-up's windows, in this order: the main window Form1, shown at once,
    // then the About window AboutForm, hidden. The application owns them.
    void CreateWindows();
    void DestroyWindows();

    // The task-bar entry's text and every ErrorBox's title.
    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // Shows one failure, its text as the box shows it: an error box over the
    // window the user was in, every window blocked while it is up, then that
    // window is active again.
    void ErrorBox(const std::string& text);
    void ShowErrorBox(const std::string& text) override { ErrorBox(text); }

    // How the ready box is put in front of the user; by default its own modal
    // loop. Tests look at the box instead of blocking on it.
    using BoxPresenter = std::function<void(TErrorBox& box)>;
    void SetBoxPresenter(BoxPresenter presenter);

private:
    QString title_ = kTitle;
    BoxPresenter presenter_;
    std::unique_ptr<TForm1> mainWindow_;
};
