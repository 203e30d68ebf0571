/*
 * Runs event handlers so that a std::exception reaches the application's FailureSink as display
 * text, while anything else thrown ends the program through noexcept.
 */
#include "EventHandler.h"

#include <QCoreApplication>

#include "RatingSheet.h"

namespace ladder {

void ShowErrorBox(const std::string& text) {
    auto* sink = dynamic_cast<FailureSink*>(QCoreApplication::instance());
    if (sink == nullptr) std::terminate();
    sink->ShowErrorBox(text);
}

void RunEventHandler(const std::function<void()>& body) noexcept {
    try {
        body();
    } catch (const std::exception& failure) {
        ShowErrorBox(FailureDisplayText(failure.what()));
    }
}

}  // namespace ladder
