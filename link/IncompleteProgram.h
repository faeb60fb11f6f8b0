#pragma once

namespace kolven {

// A program download clears the board's ident (B61424..B61433) before the image
// changes and writes the ident's first character last. A first byte that holds no
// character therefore says that the board holds no whole program: a download
// ended before its ident was written, or no program was ever put in.

// True when `firstIdentByte`, the value of B61424, holds no character.
constexpr bool marksIncompleteProgram(int firstIdentByte)
{
    return firstIdentByte <= 31 || firstIdentByte > 255;
}

// What the program ident reads as then, wherever a board's ident is shown.
constexpr const char* kIncompleteProgramText = "(incomplete - download again)";

} // namespace kolven
