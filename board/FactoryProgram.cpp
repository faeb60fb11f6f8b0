/*
 * Fills the whole program area from a fixed seed, so each load gives the same image, then corrects
 * one code byte to make the sum fit.
 */
#include "FactoryProgram.h"

#include "Random.h"

namespace kolven::board {

namespace {
constexpr std::uint32_t kCodeLength = 0x2C00;
constexpr std::uint64_t kImageSeed = 0x4B36323930ull;
} // namespace

void loadFactoryProgram(BoardMemory& memory, std::uint8_t checksum)
{
    Random random(kImageSeed);
    unsigned sum = 0;
    for (std::uint32_t i = 0; i < kProgramAreaLength; ++i) {
        const auto address = static_cast<std::uint16_t>(kProgramAreaStart + i);
        const auto value = i < kCodeLength ? static_cast<std::uint8_t>(random.next()) : std::uint8_t{0xFF};
        memory.setByte(address, value);
        sum += value;
    }
    // The last byte of the code evens the sum out to the checksum.
    const auto last = static_cast<std::uint16_t>(kProgramAreaStart + kCodeLength - 1);
    // The old last byte is left out first. With checksum 0x5E and others ending in 0xF0 the new
    // byte is 0x6E, since 0xF0 + 0x6E = 0x15E.
    const unsigned others = sum - memory.byte(last);
    memory.setByte(last, static_cast<std::uint8_t>((checksum - others) & 0xFF));
}

} // namespace kolven::board
