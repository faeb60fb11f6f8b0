#pragma once

#include <QString>

// The program's folder for this run, by kolven::setUpProgramFolder: the
// executable's own folder when it holds Support/; otherwise the per-user folder,
// seeded with the shipped support files and kept up to date with the shipped help.
QString chooseProgramFolder();
