/*
 * Creates the shared signal object on the first call to instance().
 */
#include "FrameSignals.h"

namespace kolven {

FrameSignals& FrameSignals::instance()
{
    static FrameSignals shared;
    return shared;
}

} // namespace kolven
