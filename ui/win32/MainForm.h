#pragma once
// The calculator's window (TForm1), made from its design: the four rows'
// fields and status groups, the result boxes, "Processar" and the menu.
// Its content lies on a client window of its own, moved as the window
// scrolls.

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "AboutForm.h"
#include "DesignedWindow.h"
#include "SheetRun.h"
#include "WindowDesign.generated.h"

struct IAccPropServices;

namespace ladder::win32 {

class MainForm : public DesignedWindow {
public:
    // about: the About window, made when it is first asked for.
    MainForm(Application& app, std::function<AboutForm&()> about);
    ~MainForm() override;
    void Show(int showCommand);

    void Button1Click();
    void Exit1Click();
    void About1Click();

private:
    static bool FilterKeys(void* self, MSG& message);
    bool Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Command(int id) override;
    void Fit(int dpi, const RECT* suggested) override;
    // The handler boundary: a failure is shown in the error box and the
    // program goes on.
    void Run(MainWindowHandler handler);
    // The close box, "Sair", the task-bar entry's Close and the end of the
    // session: every way out of the program.
    LRESULT Ending(UINT message, WPARAM wParam);
    SheetInput ReadSheet();
    void ShowResult(int row, ResultColumn column, const std::string& text);
    void FocusStop(int step);
    SIZE ContentSize() const;
    void UpdateScrollBars();
    void Scroll(int bar, int request);
    void Annotate();

    std::function<AboutForm&()> about_;
    HWND client_ = nullptr;  // the content, moved as the window scrolls
    HWND tips_ = nullptr;
    HMENU menu_ = nullptr;
    std::vector<const Control*> stops_;  // in tab order
    HWND focus_ = nullptr;               // the focus when the window was last active
    POINT scroll_{0, 0};
    std::array<std::string, 4> ratingTexts_;  // what the fields held at the last run
    SheetRunner runner_;
    const Control* results_[4][3]{};
    IAccPropServices* annotations_ = nullptr;
};

}  // namespace ladder::win32
