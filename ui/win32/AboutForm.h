#pragma once
// The About window (TAboutForm), made from its design: shown from the main
// window's menu, hidden again by "Ok" or its close box.

#include <windows.h>

#include "DesignedWindow.h"
#include "WindowDesign.generated.h"

namespace ladder::win32 {

class AboutForm : public DesignedWindow {
public:
    explicit AboutForm(Application& app);
    ~AboutForm() override;
    // Shown and in front; shown again where it last was.
    void Show();
    void Button1Click();

private:
    static bool FilterKeys(void* self, MSG& message);
    bool Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Command(int id) override;
    void Fit(int dpi, const RECT* suggested) override;
    // The handler boundary: a failure is shown in the error box.
    void Run(AboutWindowHandler handler);
    RECT OuterRect(int dpi) const;

    const Control* ok_ = nullptr;
};

}  // namespace ladder::win32
