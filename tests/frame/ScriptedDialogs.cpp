/*
 * Stands in for the common dialogs: each request is logged in `calls` first, then answered from
 * the front of its own queue, so a cancelled dialog is logged too.
 */
#include "ScriptedDialogs.h"

namespace kolven::test {

QString ScriptedDialogs::openFileName(QWidget*, const QString& startName, const QString& filter, const QString& title)
{
    calls.push_back({QStringLiteral("open"), startName, filter, {}, false, title});
    if (openAnswers.empty())
        return {};
    QString answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& startName, const QString& filter, const QString& title)
{
    calls.push_back({QStringLiteral("save"), startName, filter, {}, false, title});
    if (saveAnswers.empty())
        return {};
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::inputText(QWidget*, const QString& title, const QString& prompt, bool secret)
{
    // The title goes into the filter slot. Cancel is nullopt here, where the file dialogs return
    // an empty string, so an empty queued answer still counts as entered text.
    calls.push_back({QStringLiteral("input"), {}, title, prompt, secret, {}});
    if (inputAnswers.empty())
        return std::nullopt;
    const QString answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

} // namespace kolven::test
