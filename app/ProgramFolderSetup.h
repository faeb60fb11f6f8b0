#pragma once

#include <QString>

// The program's folder for this run, by kolven::defaultProgramFolder: the
// executable's own folder when it holds Support/; otherwise the per-user folder,
// seeded with the shipped support files and kept up to date with the shipped help.
QString chooseProgramFolder();

// Copies the files under `resourceRoot` (Support/..., Help/...) into `folder`:
// Support files only where they are missing (they are the user's from then on),
// help pages also where the copy in `folder` differs. False when a copy fails.
bool seedProgramFolder(const QString& folder, const QString& resourceRoot);
