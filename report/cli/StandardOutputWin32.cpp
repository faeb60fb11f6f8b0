/*
 * Turns off the C runtime's line feed translation on stdout.
 */
#include "StandardOutput.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace kolven::report {

void useBinaryStandardOutput()
{
    _setmode(_fileno(stdout), _O_BINARY);
}

} // namespace kolven::report
