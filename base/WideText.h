#pragma once

#include <string>

namespace kolven {

// UTF-8 text as the wide text of the Windows calls, and back (WideTextWin32.cpp; Windows only).
std::wstring wideText(const std::string& text);
std::string narrowText(const std::wstring& text);

} // namespace kolven
