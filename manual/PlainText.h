#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kolven::manual {

// `markup` as text for a terminal: paragraphs and items filled to `width`
// columns after `indent` blanks, examples line for line two blanks further in,
// literal text without its backquotes. Every line ends with a line feed.
std::string plainText(std::string_view markup, std::size_t indent, std::size_t width);

// `text` filled to `width` columns, each line after `indent` blanks.
std::string filled(std::string_view text, std::size_t indent, std::size_t width);

} // namespace kolven::manual
