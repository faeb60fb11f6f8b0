#pragma once

#include <QString>

// The program's folder for this run: the executable's own folder when it holds
// Support/ (as in the build tree); otherwise a per-user writable folder, into
// which the shipped support and help files are copied when they are missing there.
QString chooseProgramFolder();

// Copies the files under `resourceRoot` (Support/..., Help/...) into `folder`,
// leaving files that already exist alone. False when a copy fails.
bool seedProgramFolder(const QString& folder, const QString& resourceRoot);
