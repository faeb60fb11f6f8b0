/*
 * Finds the first address text in a data set that the link's address check rejects, and words it
 * for a message. The quoted text goes through the escaping function, so control bytes read from a
 * file cannot disturb the message.
 */
#include "DataSetAddresses.h"

#include "link/Address.h"

#include <cstdio>

namespace kolven {

std::string shownAddressText(const std::string& text)
{
    std::string shown;
    for (char c : text) {
        // Unsigned, so a byte such as 0xE9 prints as \xE9 and not as a sign-extended number. A
        // backslash is escaped too, as \x5C, to keep it apart from the escapes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

std::optional<std::string> unsoundAddress(const DataSetRecord& dataSet)
{
    for (std::size_t i = 0; i < dataSet.Addresses.size(); ++i) {
        const std::string& address = dataSet.Addresses[i];
        if (address.empty() || checkAddress(address) == AddressCheck::Valid)
            continue;
        return "Element " + std::to_string(i) + " holds the address \"" + shownAddressText(address) +
               "\", which is not a controller address.";
    }
    return std::nullopt;
}

} // namespace kolven
