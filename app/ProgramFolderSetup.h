#pragma once

#include <QString>

// The program's folder for this run, by kolven::defaultProgramFolder: the
// executable's own folder when it holds Support/; otherwise the per-user folder,
// into which the shipped support and help files are copied when they are missing there.
QString chooseProgramFolder();

// Copies the files under `resourceRoot` (Support/..., Help/...) into `folder`,
// leaving files that already exist alone. False when a copy fails.
bool seedProgramFolder(const QString& folder, const QString& resourceRoot);
