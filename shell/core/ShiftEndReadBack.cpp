/*
 * Decides whether a difference between sent and read-back elements comes from a shift ending in
 * between. An element is first mapped to its current-shift count; then its own pair must fit the
 * move, and some pair in the block must prove that a shift ended.
 */
#include "ShiftEndReadBack.h"

#include <cstddef>

namespace kolven {

namespace {

constexpr int kFirstCurrentShiftCount = 37;
constexpr int kLastCurrentShiftCount = 78;
constexpr int kLastShiftOffset = 42;

// An element outside the list counts as not read.
std::optional<std::int64_t> at(const std::vector<std::optional<std::int64_t>>& read, int element)
{
    const auto i = static_cast<std::size_t>(element);
    return i < read.size() ? read[i] : std::nullopt;
}

std::int64_t sentAt(const std::vector<std::int32_t>& sent, int element)
{
    const auto i = static_cast<std::size_t>(element);
    return i < sent.size() ? sent[i] : 0;
}

// The current count moved: its last-shift place holds at least what was sent to it.
bool moved(int current, const std::vector<std::int32_t>& sent, const std::vector<std::optional<std::int64_t>>& read)
{
    // The current count need only have been read. Its drop is not asked for here, since a count
    // sent as 0 cannot drop; shiftEnded looks for one that did.
    const auto now = at(read, current);
    const auto last = at(read, current + kLastShiftOffset);
    return now && last && *last >= sentAt(sent, current);
}

bool shiftEnded(const std::vector<std::int32_t>& sent, const std::vector<std::optional<std::int64_t>>& read)
{
    for (int current = kFirstCurrentShiftCount; current <= kLastCurrentShiftCount; ++current) {
        const auto now = at(read, current);
        if (now && sentAt(sent, current) > 0 && *now < sentAt(sent, current) && moved(current, sent, read))
            return true;
    }
    return false;
}

} // namespace

bool shiftEndExplains(int element, const std::vector<std::int32_t>& sent,
                      const std::vector<std::optional<std::int64_t>>& read)
{
    int current = element;
    // Element 85 is judged by count 43; 121 maps to 79 and is refused below.
    if (element > kLastCurrentShiftCount)
        current = element - kLastShiftOffset;
    if (current < kFirstCurrentShiftCount || current > kLastCurrentShiftCount)
        return false;
    return moved(current, sent, read) && shiftEnded(sent, read);
}

} // namespace kolven
