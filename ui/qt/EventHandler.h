#pragma once
// Every event handler of the windows runs its body through RunEventHandler.
// Qt's widget code is built without exception support, so a failure must not
// unwind through a signal emission or an event dispatch: it stops here and
// goes to the application object, which shows it and lets the program go on.

#include <exception>
#include <functional>
#include <string>

namespace ladder {

// Implemented by the application object (its ErrorBox).
class FailureSink {
public:
    // text: the failure as the box shows it.
    virtual void ShowErrorBox(const std::string& text) = 0;

protected:
    ~FailureSink() = default;
};

// Runs one handler. A failure leaving it is handed to the application, which
// must be a FailureSink; anything that is not a std::exception terminates.
void RunEventHandler(const std::function<void()>& body) noexcept;

// Shows the error box of a failure a handler reports itself, its text as
// the box shows it.
void ShowErrorBox(const std::string& text);

}  // namespace ladder
