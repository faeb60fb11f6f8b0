#pragma once

// setenv and unsetenv for the tests built for Windows, whose C library has _putenv_s instead.
int setenv(const char* name, const char* value, int overwrite);
int unsetenv(const char* name);
