#pragma once

#include <string>

class RSComm;

namespace kolven::cli {

enum class AccessKind { Read, Write };

// Why the register access just made failed, as the link's own flags tell it; empty
// when it did not fail. `faultBefore`: the link had a communication fault before
// the access, so nothing was sent.
std::string accessFailure(const RSComm& link, AccessKind kind, bool faultBefore);

} // namespace kolven::cli
