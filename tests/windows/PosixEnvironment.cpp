/*
 * Maps both calls onto _putenv_s, turning its nonzero error codes into POSIX's -1.
 */
#include "PosixEnvironment.h"

#include <cstdlib>

int setenv(const char* name, const char* value, int overwrite)
{
    if (!overwrite && std::getenv(name))
        return 0;
    return ::_putenv_s(name, value) == 0 ? 0 : -1;
}

int unsetenv(const char* name)
{
    return ::_putenv_s(name, "") == 0 ? 0 : -1;
}
