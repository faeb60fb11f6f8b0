#pragma once

class QApplication;

// Darkens the style's disabled text so that values shown in disabled fields (the
// data set off line) stay readable, while still looking disabled beside live text.
void useReadableDisabledText(QApplication& app);
