#include "GuiPrompter.h"

#include "link/LineBreaks.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kolven {

namespace {

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    Answer whenClosed; // the answer a box closed without a button gives
};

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

Answer GuiPrompter::ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon)
{
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    if (!parent)
        parent = m_fallbackParent;

    const ButtonSet set = buttonSet(buttons);
    QMessageBox box(boxIcon(icon), QString::fromStdString(title), displayText(text), set.buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(set.defaultButton);
    box.exec();
    auto* clicked = box.clickedButton();
    const auto pressed = clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
    return answerFor(pressed, set.whenClosed);
}

} // namespace kolven
