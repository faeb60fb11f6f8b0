#pragma once

// The core's files are replaced through the link's safe write.
#include "FileError.h"
#include "link/SafeFileWrite.h"
