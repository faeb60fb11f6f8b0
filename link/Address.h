#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kolven {

// A controller address text decoded into what the wire protocol needs.
struct DecodedAddress {
    char kind = 'B';       // 'B', 'W' or 'D'
    std::int32_t byte = 0; // byte address of the first (lowest) byte
    std::int16_t mask = 1; // single-bit mask when isBit
    bool isBit = false;

    int byteCount() const { return kind == 'D' ? 4 : kind == 'W' ? 2 : 1; }
    // True when every byte of the value lies within 0..65535.
    bool inRange() const { return byte >= 0 && byte + byteCount() - 1 <= 65535; }
};

// Decodes "W98", "d1100", "B120.3", "F825", "1F00H", ... . Empty when the byte
// part of a bit address, a flag number or a hexadecimal address is not a number.
// `previousMask` is kept for texts that do not name a bit or flag.
std::optional<DecodedAddress> decodeAddress(const std::string& text, std::int16_t previousMask = 1);

// How an address a user types fares in the strict grammar of kolvenctl, of
// kolven-board's control channel and of the addresses in a set-up file: B, W or
// D and a byte number (W98); a bit of a byte, its letter not looked at (B120.3,
// X120.3; bits 0..9, where 8 and 9 lie outside the byte); a flag (F825); a
// hexadecimal byte address (1F00H, H alone is byte 0); letters in either case,
// every byte of the value within 0..65535. (The link itself reads any other text
// as some byte: a leading number, or the first flag byte for an unknown letter.)
enum class AddressCheck { Valid, Malformed, OutOfRange };
AddressCheck checkAddress(const std::string& text);

} // namespace kolven
