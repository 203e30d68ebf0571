// Any text either converts to a value whose decimal form converts back to the
// same value, or fails with the message that quotes it whole.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "RatingSheet.h"

using ladder::fuzz::Broken;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const std::int32_t value = ladder::ParseRating(text);
        // -2147483648 is reachable only in hexadecimal.
        if (value != INT32_MIN && ladder::ParseRating(ladder::DecimalText(value)) != value)
            Broken("decimal form does not convert back");
        // A blank in front never matters; one behind always fails.
        if (ladder::ParseRating(" " + text) != value) Broken("leading blank changed the value");
        try {
            ladder::ParseRating(text + " ");
            Broken("trailing blank accepted");
        } catch (const ladder::ConversionError&) {
        }
    } catch (const ladder::ConversionError& e) {
        const std::string expected = ladder::CharacterCount(text) >= 4066
                                         ? "Format result longer than 4096 characters"
                                         : "'" + text + "' is not a valid integer value";
        if (e.Message() != expected) Broken("message is not the quoted text");
    }
    return 0;
}
