#pragma once
// Whether the windows have a display to go on, asked before Qt is started:
// Qt itself aborts with a list of its plugins when the display it picked
// cannot be reached.

#include <string>

namespace ladder {

// Empty when the platform Qt will use can show windows, or is one without a
// display server (QT_QPA_PLATFORM=offscreen, vnc, ...); otherwise why not,
// e.g. "DISPLAY is not set" or "cannot connect to display :99".
std::string WhyNoDisplay();

}  // namespace ladder
