#include "EventHandler.h"

#include <QCoreApplication>

namespace ladder {

void RunEventHandler(const std::function<void()>& body) noexcept {
    try {
        body();
    } catch (const std::exception& failure) {
        auto* sink = dynamic_cast<FailureSink*>(QCoreApplication::instance());
        if (sink == nullptr) std::terminate();
        sink->ShowFailure(failure);
    }
}

}  // namespace ladder
