/*
 * Reads ten consecutive bytes from the board and joins them into one text, giving up at the first
 * refused or failed read.
 */
#include "BoardIdentText.h"

#include "link/RSComm.h"

namespace kolven {

namespace {
constexpr int kIdentAddress = 61424;
constexpr int kIdentNameBytes = 8;
} // namespace

std::string readBoardIdentText(RSComm& link)
{
    std::string name;
    std::string numbers[2];
    for (int i = 0; i < kIdentNameBytes + 2; ++i) {
        if (link.CommError)
            return {};
        // Steps 0 to 7 read B61424 to B61431 for the name; steps 8 and 9 read B61432 and B61433
        // into numbers[0] and numbers[1].
        const std::string value = link.RSRead("B" + std::to_string(kIdentAddress + i));
        if (link.LastReadRefused() || link.CommError)
            return {};
        if (i < kIdentNameBytes) {
            const int code = std::stoi(value);
            // Codes outside printable ASCII, such as 0, are left out of the name.
            if (code >= 32 && code < 127)
                name += static_cast<char>(code);
        } else {
            numbers[i - kIdentNameBytes] = value;
        }
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name + " checksum " + numbers[0] + " revision " + numbers[1];
}

} // namespace kolven
