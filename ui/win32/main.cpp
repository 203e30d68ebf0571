// The calculator on Windows: start-up, the event loop and the ending.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <optional>

#include "AboutForm.h"
#include "Application.h"
#include "ArithmeticEnvironment.h"
#include "BuildFacts.h"
#include "MainForm.h"
#include "WindowsText.h"

namespace {

// Per-monitor scaling, in case the manifest has not asked for it already
// (the call is refused then, which is fine).
void AskForPerMonitorScaling() {
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    const auto set = reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (set) set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
}

}  // namespace

namespace ladder::win32 {
// The program-wide window references.
MainForm* Form1 = nullptr;
AboutForm* AboutFormRef = nullptr;
}  // namespace ladder::win32

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace ladder::win32;
    ladder::EstablishArithmeticEnvironment();
    AskForPerMonitorScaling();
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;

    {
        Application app(instance, ladder::Widen(ladder::build::kProductName).c_str());
        // Made when first shown, not at start: a window of its own and its
        // controls cost the start some 15 ms under Wine.
        std::optional<AboutForm> about;
        MainForm main(app, [&]() -> AboutForm& {
            if (!about) AboutFormRef = &about.emplace(app);
            return *about;
        });
        Form1 = &main;
        app.SetMainWindow(main.Window());
        main.Show(show);
        app.Run();
        AboutFormRef = nullptr;
        Form1 = nullptr;
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
}
