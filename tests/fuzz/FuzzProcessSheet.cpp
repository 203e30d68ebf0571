// Four arbitrary texts and statuses: a run writes whole rows, only the rows its
// mode evaluates, in order; a failure leaves every row after the failing one
// untouched; the same sheet run twice gives the same texts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ArithmeticEnvironment.h"
#include "FuzzSupport.h"
#include "RatingSheet.h"

namespace {

using ladder::fuzz::Broken;

const char* kUntouched = "untouched";

ladder::RatingSheet SheetFrom(const std::uint8_t* data, std::size_t size) {
    ladder::RatingSheet sheet;
    // First byte: four status bits; the rest: four texts split at 0xFF bytes.
    std::size_t at = 0;
    const std::uint8_t statusBits = size ? data[at++] : 0;
    for (int row = 0; row < 4; ++row) {
        sheet.Status[row] = static_cast<ladder::StatusChoice>((statusBits >> row) & 1);
        std::string text;
        while (at < size && data[at] != 0xFF) text += static_cast<char>(data[at++]);
        ++at;
        sheet.RatingText[row] = text;
        sheet.WinText[row] = sheet.LossText[row] = sheet.ProbText[row] = kUntouched;
    }
    return sheet;
}

bool IsWholeInRange(const std::string& s, int low, int high) {
    if (s.empty() || s.size() > 3 || (s.size() > 1 && s[0] == '0')) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    const int v = std::atoi(s.c_str());
    return v >= low && v <= high;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ladder::EstablishArithmeticEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ladder::RatingSheet sheet = SheetFrom(data, size);
    const auto texts = sheet.RatingText;
    std::vector<int> order;
    sheet.OnResultWritten = [&](int row, ladder::ResultColumn, const std::string&) { order.push_back(row); };

    bool failed = false;
    try {
        ladder::ProcessSheet(sheet);
    } catch (const ladder::Failure&) {
        failed = true;
    }
    if (sheet.RatingText != texts) Broken("rating texts changed");
    if (order.size() % 3 != 0 && !failed) Broken("a row was written in part");
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] != order[i - i % 3] || (i >= 3 && order[i] <= order[i - 3])) Broken("rows out of order");

    for (int row = 0; row < 4; ++row) {
        const bool written = sheet.WinText[row] != kUntouched;
        if (!written) {
            if (sheet.LossText[row] != kUntouched || sheet.ProbText[row] != kUntouched) Broken("row written in part");
            continue;
        }
        const std::string& prob = sheet.ProbText[row];
        if (!IsWholeInRange(sheet.WinText[row], 0, 50) || !IsWholeInRange(sheet.LossText[row], 0, 50) ||
            prob.empty() || prob.back() != '%' || !IsWholeInRange(prob.substr(0, prob.size() - 1), 0, 100))
            Broken("result text out of range");
    }

    // Pure: the same sheet again gives the same texts and the same outcome.
    ladder::RatingSheet again = SheetFrom(data, size);
    bool failedAgain = false;
    try {
        ladder::ProcessSheet(again);
    } catch (const ladder::Failure&) {
        failedAgain = true;
    }
    if (failedAgain != failed || again.WinText != sheet.WinText || again.LossText != sheet.LossText ||
        again.ProbText != sheet.ProbText)
        Broken("second run differs");
    if (!ladder::ArithmeticEnvironmentIsEstablished()) Broken("arithmetic environment changed");
    return 0;
}
