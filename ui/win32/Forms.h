#pragma once
// The two windows of the program on Win32, made from their designs: the
// calculator (TForm1) and the About window (TAboutForm).

#include <windows.h>

#include <memory>
#include <vector>

#include "Application.h"
#include "DesignedControls.h"
#include "RatingSheet.h"

struct IAccPropServices;

namespace ladder::win32 {

class AboutForm {
public:
    explicit AboutForm(Application& app);
    ~AboutForm();
    // Shown and in front; shown again where it last was.
    void Show();
    void Button1Click();
    HWND Window() const { return window_; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static bool FilterKeys(void* self, MSG& message);
    void Fit(int dpi, const RECT* suggested);

    Application& app_;
    HWND window_ = nullptr;
    std::unique_ptr<DesignedControls> controls_;
};

class MainForm {
public:
    MainForm(Application& app, AboutForm*& about);
    ~MainForm();
    HWND Window() const { return window_; }
    void Show(int showCommand);

    void Button1Click();
    void Exit1Click();
    void About1Click();
    void FormClose();

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static bool FilterKeys(void* self, MSG& message);
    LRESULT Command(int id);
    void RunHandler(const char* handler);
    void ReadSheet();
    void ResultWritten(int row, ResultColumn column, const std::string& text);
    void FocusStop(int step);
    SIZE ContentSize() const;
    void UpdateScrollBars();
    void Scroll(int bar, int request);
    void Fit(int dpi, const RECT* suggested);
    void Annotate();

    Application& app_;
    AboutForm*& about_;
    HWND window_ = nullptr;
    HWND client_ = nullptr;  // the content, moved as the window scrolls
    HWND tips_ = nullptr;
    HMENU menu_ = nullptr;
    std::unique_ptr<DesignedControls> controls_;
    std::vector<const Control*> stops_;  // in tab order
    HWND focus_ = nullptr;               // the focus when the window was last active
    POINT scroll_{0, 0};
    RatingSheet sheet_;
    const Control* results_[4][3]{};
    IAccPropServices* annotations_ = nullptr;
};

}  // namespace ladder::win32
