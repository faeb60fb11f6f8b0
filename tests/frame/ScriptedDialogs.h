#pragma once

#include "shell/frame/FrameDialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace kolven::test {

// One common dialog as the frame asked for it.
struct DialogCall {
    QString kind; // "open", "save" or "input"
    QString startName;
    QString filter; // or the input box's title
    QString prompt;
    bool secret = false;
    QString title; // of a file dialog
};

// Answers the frame's file dialogs and input box from queues; an empty queue
// answers Cancel.
class ScriptedDialogs final : public FrameDialogs {
public:
    QString openFileName(QWidget* parent, const QString& startName, const QString& filter,
                         const QString& title = {}) override;
    QString saveFileName(QWidget* parent, const QString& startName, const QString& filter,
                         const QString& title = {}) override;
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt,
                                     bool secret) override;

    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<QString> inputAnswers;
    std::vector<DialogCall> calls;
};

} // namespace kolven::test
