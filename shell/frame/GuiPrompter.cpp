/*
 * Turns a Prompter question into a modal QMessageBox and its result back into an Answer. Both
 * public ask methods go through show(), which picks the parent, maps the buttons and icon to Qt's,
 * formats the text, runs the box and translates the pressed button. A text with a tab becomes an
 * HTML table, and any other is shown as plain text. The call returns only when the box has closed.
 */
#include "GuiPrompter.h"

#include "modUtility.h"

#include "base/LineBreaks.h"
#include "base/TabColumns.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace kolven {

namespace {

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    Answer whenClosed; // the answer a box closed without a button gives
};

// Keeps the buttons, the default and the answer for closing together, so that a new kind of
// question needs one case here. Each button used here also needs its case in answerFor(), or
// pressing it would count as closing the box.
ButtonSet buttonSet(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return {QMessageBox::Ok, QMessageBox::Ok, Answer::Ok};
    case Buttons::OkCancel:
        return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, Answer::Cancel};
    case Buttons::RetryCancel:
        return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, Answer::Cancel};
    case Buttons::YesNo:
        return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, Answer::No};
    case Buttons::YesNoCancel:
        return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, Answer::Cancel};
    case Buttons::AbortRetryIgnore:
        return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort, Answer::Abort};
    }
    // Reached only by a value outside the cases above; the box then still has a button to close
    // it.
    return {QMessageBox::Ok, QMessageBox::Ok, Answer::Ok};
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// `whenClosed` is the answer for NoButton, which show() passes when the box reports no clicked
// button: a YesNo box then gives No, a RetryCancel box Cancel.
Answer answerFor(QMessageBox::StandardButton button, Answer whenClosed)
{
    switch (button) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    default:
        return whenClosed;
    }
}

} // namespace

QString GuiPrompter::displayText(const std::string& text)
{
    return QString::fromStdString(kolven::withLineFeeds(text));
}

QString GuiPrompter::columnsHtml(const std::string& text)
{
    // Blanks kept as they stand, and no line broken inside a cell.
    const auto cell = [](const std::string& part) {
        // Escaping comes before the blanks are replaced; the other way round, the ampersand of
        // each "&nbsp;" would itself be escaped. "A < B" becomes "A&nbsp;&lt;&nbsp;B".
        QString escaped = QString::fromStdString(part).toHtmlEscaped();
        escaped.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        // An empty cell gets one blank, so that its row keeps its height.
        return escaped.isEmpty() ? QStringLiteral("&nbsp;") : escaped;
    };
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">");
    for (const auto& row : kolven::tabColumnRows(text)) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the first cell's
        // text stays as it is. Chained arg() calls would replace it.
        if (row.columns)
            html += QStringLiteral("<tr><td style=\"white-space:nowrap\">%1</td>"
                                   "<td style=\"white-space:nowrap; padding-left:16px\">%2</td></tr>")
                        .arg(cell(row.first), cell(row.second));
        else
            html +=
                QStringLiteral("<tr><td colspan=\"2\" style=\"white-space:nowrap\">%1</td></tr>").arg(cell(row.first));
    }
    return html + QStringLiteral("</table>");
}

Answer GuiPrompter::ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon)
{
    return show(title, text, buttons, icon, false);
}

Answer GuiPrompter::askDefaultNo(const std::string& title, const std::string& text, Buttons buttons, Icon icon)
{
    return show(title, text, buttons, icon, true);
}

Answer GuiPrompter::show(const std::string& title, const std::string& text, Buttons buttons, Icon icon, bool defaultNo)
{
    // An open modal dialog comes first, so that the box stands over it and not behind it.
    // activeWindow() is null while no window of the program has the focus, and then the fallback
    // parent serves, which may be null too.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    if (!parent)
        parent = m_fallbackParent;

    const ButtonSet set = buttonSet(buttons);
    // Tabs line up label and value only in the font they were written for: such a
    // text is shown as two columns instead.
    const bool columns = text.find('\t') != std::string::npos;
    QMessageBox box(boxIcon(icon), QString::fromStdString(title), columns ? columnsHtml(text) : displayText(text),
                    set.buttons, parent);
    // The format is set explicitly, so that Qt does not guess it from the text: a message holding
    // "<b>" is shown with those characters.
    box.setTextFormat(columns ? Qt::RichText : Qt::PlainText);
    // The window manager cuts a title wider than the box ("WARNING - ... Code Reset!"): make room for it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(widthForTitle(&box, box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    const bool hasNo = set.buttons.testFlag(QMessageBox::No);
    // No can be the default only where the box has it: askDefaultNo() with YesNo preselects No,
    // while with OkCancel it leaves OK preselected.
    box.setDefaultButton(defaultNo && hasNo ? QMessageBox::No : set.defaultButton);
    box.exec();
    auto* clicked = box.clickedButton();
    // clickedButton() may be null, and standardButton() is asked only about a real button.
    const auto pressed = clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
    return answerFor(pressed, set.whenClosed);
}

} // namespace kolven
