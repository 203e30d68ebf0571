#include "WindowsProcess.h"

#include <fcntl.h>
#include <io.h>
// windows.h before shellapi.h, which needs its types.
#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "WindowsText.h"

namespace ladder::cli {

void PrepareWindowsProcess(int& argc, char**& argv) {
    for (const int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);

    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return;  // the arguments as the C library gave them
    // Kept for the whole run, as argv is.
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts.clear();
    bool options = true;
    for (int i = 0; i < count; ++i) {
        texts.push_back(Narrow(wide[i]));
        // "/?" asks a Windows program for its help; after "--" it is a RATING.
        if (i > 0 && options && texts.back() == "/?") texts.back() = "--help";
        if (texts.back() == "--") options = false;
    }
    LocalFree(wide);
    pointers.clear();
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}

int OpenForReading(const std::string& path) {
    const std::wstring wide = Widen(path, true);
    if (wide.empty()) {
        errno = ENOENT;
        return -1;
    }
    return _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

bool IsConsole(int fd) {
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

}  // namespace ladder::cli
