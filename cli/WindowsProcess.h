#pragma once
// Windows: what ladder-calc needs there to behave as it does elsewhere.

#include <string>

namespace ladder::cli {

// Called first in main: the arguments become UTF-8 (from the wide command
// line, whatever the code page), the standard streams pass bytes unchanged
// (no "\r\n" for "\n"), a console shows the UTF-8 output as text, and "/?"
// asks for the help as "--help" does.
void PrepareWindowsProcess(int& argc, char**& argv);

// Opens the file named in UTF-8 for reading; -1 with errno set when it cannot.
int OpenForReading(const std::string& path);

// Whether fd is a console window (a device such as NUL is not).
bool IsConsole(int fd);

}  // namespace ladder::cli
