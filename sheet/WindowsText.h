#pragma once
// UTF-8, the texts the program holds, to the UTF-16 of the Windows API and
// back: for the Windows window, its automation client and ladder-calc.exe.
#include <windows.h>

#include <string>
#include <string_view>

namespace ladder {

// Bytes that are not UTF-8 become U+FFFD, or with strict the whole text
// comes back empty (a path that names no file).
inline std::wstring Widen(std::string_view utf8, bool strict = false) {
    if (utf8.empty()) return {};
    const int length = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, strict ? MB_ERR_INVALID_CHARS : 0, utf8.data(), length, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), n);
    return out;
}

inline std::string Narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace ladder
