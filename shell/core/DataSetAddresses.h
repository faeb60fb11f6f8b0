#pragma once

#include "DataSet.h"

#include <optional>
#include <string>

namespace kolven {

// The first element of `dataSet` whose address text is not a controller address in
// the strict grammar kolvenctl uses (link/Address.h), in words naming the element
// and its text: "Element 12 holds the address "ZZZ", which is not a controller
// address." An empty text means no address (the element is passed over by the
// transfers) and is accepted. Nothing when every address is sound.
std::optional<std::string> unsoundAddress(const DataSetRecord& dataSet);

// An address text as a message shows it: printable ASCII as it is, other bytes
// as \xNN.
std::string shownAddressText(const std::string& text);

} // namespace kolven
