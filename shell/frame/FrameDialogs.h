#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace kolven {

// The common dialogs the frame shows: file open and save, and the input box.
// The frame takes them through this interface so that tests can answer them.
class FrameDialogs {
public:
    virtual ~FrameDialogs() = default;

    // Open dialog for an existing file. `startName` is a path whose folder the
    // dialog opens in and whose name (unless it holds wildcards) is preselected.
    // `filter` is in the "Description(*.ext)|*.ext|" form; `title` is the window's
    // caption (the toolkit's own when empty). Empty on Cancel.
    virtual QString openFileName(QWidget* parent, const QString& startName, const QString& filter,
                                 const QString& title = {}) = 0;
    // Save dialog that asks before overwriting; empty on Cancel.
    virtual QString saveFileName(QWidget* parent, const QString& startName, const QString& filter,
                                 const QString& title = {}) = 0;
    // Input box; nothing on Cancel. `secret` hides what is typed.
    virtual std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt,
                                             bool secret) = 0;
};

// The Qt widgets behind FrameDialogs.
class QtFrameDialogs final : public FrameDialogs {
public:
    QString openFileName(QWidget* parent, const QString& startName, const QString& filter,
                         const QString& title = {}) override;
    QString saveFileName(QWidget* parent, const QString& startName, const QString& filter,
                         const QString& title = {}) override;
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt,
                                     bool secret) override;
};

} // namespace kolven
