#include "StandardOutput.h"

namespace kolven::report {

// A POSIX stream has no text mode: its bytes are the file's.
void useBinaryStandardOutput() {}

} // namespace kolven::report
