#pragma once

#include <QString>

namespace kolven {

// A file-dialog filter written as "Description(*.ext)|*.ext|" (pairs of a
// description and a pattern, each ending with "|"), in the form Qt's file
// dialogs take: "Description(*.ext)", several joined by ";;".
QString qtFileFilter(const QString& filter);

// The extension of the first pattern of such a filter ("sdt" for "...|*.sdt|");
// empty when the pattern is not of the form *.ext.
QString defaultSuffix(const QString& filter);

} // namespace kolven
