#pragma once

#include <cstdint>

// Milliseconds of a steady clock cut to 32 bits, as the tick count the program seeds its random numbers from.
std::uint32_t tickCount();

// Tests stand a clock of their own in for the steady clock (for example one held still, so that seedings fall
// within one millisecond); nullptr puts the steady clock back.
void setTestTickSource(std::uint32_t (*source)());
