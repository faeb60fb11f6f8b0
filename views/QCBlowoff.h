#pragma once

#include <cstdint>

// A Q.C. blow-off of `target` (a spindle number, or the blanket or mandrel
// position): "B2088" = target, then "F825" = 1, then "F102" = 1. Each write
// takes place only while CommError is False, so a fault part-way leaves the rest out.
void SendQCBlowoff(std::int16_t target);
