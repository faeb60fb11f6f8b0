#include "EntryField.h"

#include "EntryLineEdit.h"
#include "FocusGuard.h"
#include "UpDown.h"
#include "ViewContext.h"

#include "base/NumericText.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/LinkJobs.h"
#include "shell/frame/modUtility.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace kolven::views {

namespace {
// An arrow held down keeps repeating while a link call shows one of its boxes
// or another window's modal dialog is open (the release goes nowhere). A step
// then would be stored but not written, and would run on after the box.
bool steppingBlocked(const QWidget* field)
{
    if (gRSComm && kolven::linkBusyHere(*gRSComm))
        return true;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != field->window();
}
} // namespace

std::string rangeMessage(std::int32_t min, std::int32_t max)
{
    return "Only a Number Between " + std::to_string(min) + " and " + std::to_string(max) + " can be Entered";
}

std::string wholeNumberMessage(std::int32_t min, std::int32_t max)
{
    return "Only a Whole Number Between " + std::to_string(min) + " and " + std::to_string(max) + " can be Entered";
}

EntryField::EntryField(EntryFieldRules rules, QWidget* parent)
    : QWidget(parent), m_rules(std::move(rules)), m_text(new EntryLineEdit(this, this)), m_upDown(new UpDown(this))
{
    FocusGuard::instance();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_text);
    layout->addWidget(m_upDown);
    m_text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_upDown->setPairHeight(m_text->sizeHint().height());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // No focus proxy: a widget with one is a Tab stop of its own where it stands in
    // the focus chain, so a view that orders its text field elsewhere would stop
    // there twice and skip the controls in between.
    connect(m_upDown, &UpDown::stepRequested, this, &EntryField::step);
}

EntryField::~EntryField()
{
    m_suspended = true;
    FocusGuard::instance().clearActive(this);
}

QLineEdit* EntryField::textField() const
{
    return m_text;
}

void EntryField::setCaption(const QString& caption)
{
    QString plain = caption;
    plain.remove(QLatin1Char('&'));
    plain = plain.trimmed();
    setAccessibleName(plain);
    m_text->setAccessibleName(plain);
    m_upDown->setAccessibleName(plain + QStringLiteral(" (up/down)"));
}

std::int32_t EntryField::minimum() const
{
    return m_upDown->minimum();
}

std::int32_t EntryField::maximum() const
{
    return m_upDown->maximum();
}

void EntryField::setRange(std::int32_t min, std::int32_t max)
{
    m_upDown->setRange(min, max);
}

void EntryField::setMaximum(std::int32_t max)
{
    m_upDown->setMaximum(max);
}

QString EntryField::text() const
{
    return m_text->text();
}

void EntryField::setText(const QString& text)
{
    if (m_text->text() != text)
        m_text->setText(text);
}

bool EntryField::refreshText(const QString& text)
{
    if (m_editing)
        return false;
    setText(text);
    return true;
}

void EntryField::setSuspended(bool suspended)
{
    m_suspended = suspended;
    if (suspended) {
        m_focusWithoutEntry = true;
        m_escapePending = false;
        m_checkedBeforeLeaving = false;
        setEditing(false);
    }
}

bool EntryField::checkBeforeLeaving()
{
    if (m_suspended || (m_focusWithoutEntry && ownsFocus()))
        return true;
    const bool accepted = runCheck();
    if (accepted)
        m_checkedBeforeLeaving = true;
    return accepted;
}

bool EntryField::moveFocusChecked(QWidget* target)
{
    if (!target)
        return false;
    EntryField* active = FocusGuard::instance().active();
    if (active && !active->checkBeforeLeaving())
        return false;
    target->setFocus(Qt::OtherFocusReason);
    if (active && active->m_text->hasFocus()) {
        active->m_checkedBeforeLeaving = false;
        return false;
    }
    return true;
}

void EntryField::setEditing(bool on)
{
    if (m_editing == on)
        return;
    m_editing = on;
    emit editingChanged(on);
}

bool EntryField::ownsFocus() const
{
    return m_text->window()->focusWidget() == m_text;
}

void EntryField::renewSnapshot()
{
    if (m_suspended)
        return;
    setEditing(true);
    m_escapePending = false;
    m_checkedBeforeLeaving = false;
    takeSnapshot();
}

void EntryField::takeSnapshot()
{
    const double value = numericValue(m_text->text().toStdString());
    // A number too wide for the snapshot leaves the last one in place.
    if (m_rules.snapshot16) {
        if (auto v = roundToInt16(value))
            m_savedValue = *v;
    } else if (auto v = roundToInt32(value)) {
        m_savedValue = *v;
    }
}

void EntryField::enter()
{
    if (m_suspended) {
        m_focusWithoutEntry = true;
        return;
    }
    m_focusWithoutEntry = false;
    setEditing(true);
    m_escapePending = false;
    m_checkedBeforeLeaving = false;
    takeSnapshot();
    SelectAllText(m_text);
}

bool EntryField::handleKey(int key, const QString& text)
{
    // The first key in a field that has had the focus since before its view was
    // shown starts the edit from the text the refresh has shown meanwhile.
    if (!m_suspended && m_focusWithoutEntry)
        enter();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_escapePending = false;
        m_text->focusNextPrevChild(true);
        return true;
    case Qt::Key_Escape:
        m_text->setText(QString::number(m_savedValue));
        if (m_escapePending) {
            m_escapePending = false;
            setEditing(false);
            moveFocusChecked(m_sink);
        } else {
            m_escapePending = true;
            SelectAllText(m_text);
        }
        return true;
    default:
        if (!text.isEmpty())
            m_escapePending = false;
        return false;
    }
}

bool EntryField::leaveByTab()
{
    // Disabling the field moves the focus on as Tab does; that is no leaving.
    if (!m_leaveChecks)
        return true;
    return checkBeforeLeaving();
}

bool EntryField::focusLost(Qt::FocusReason)
{
    if (m_suspended || m_quietLeave || !m_leaveChecks || std::exchange(m_focusWithoutEntry, false)) {
        m_checkedBeforeLeaving = false;
        m_escapePending = false;
        setEditing(false);
        return true;
    }
    const bool checked = std::exchange(m_checkedBeforeLeaving, false);
    if (!checked && !runCheck())
        return false;
    if (m_rules.checkAfterFocusLost)
        runCheck();
    return true;
}

bool EntryField::runCheck()
{
    if (m_checking)
        return true;
    QScopedValueRollback<bool> checking(m_checking, true);

    const std::int32_t min = m_upDown->minimum();
    const std::int32_t max = m_upDown->maximum();
    const std::string typed = m_text->text().toStdString();
    const double value = numericValue(typed);
    const bool inRange = isNumeric(typed) && value >= min && value <= max;
    const bool whole = std::floor(value) == value;
    if (inRange && whole) {
        // Within Min..Max, so the rounded value is too; it is what the view stores and writes.
        const std::int32_t accepted = roundToInt32(value).value_or(min);
        if (m_commit)
            m_commit(accepted, Commit::Leave);
        setEditing(false);
        return true;
    }

    const std::string message = inRange ? m_rules.fractionMessage(min, max) : m_rules.message(min, max);
    viewPrompter().ask(m_rules.title, message, Buttons::Ok, Icon::Information);
    m_text->setText(QString::number(m_savedValue));
    if (m_text->isEnabled())
        m_text->setFocus(Qt::OtherFocusReason);
    SelectAllText(m_text);
    return false;
}

void EntryField::step(int delta)
{
    if (m_suspended)
        return;
    if (steppingBlocked(this)) {
        m_upDown->release();
        return;
    }
    const std::int64_t min = m_upDown->minimum();
    const std::int64_t max = m_upDown->maximum();
    const double value = numericValue(m_text->text().toStdString());
    std::int64_t current = value > 0 ? max : min;
    if (auto v = roundToInt32(value))
        current = *v;
    current = std::clamp(current, min, max);
    const std::int64_t next = std::clamp(current + delta, min, max);
    const QString nextText = QString::number(next);
    if (nextText == m_text->text())
        return;

    m_text->setText(nextText);
    m_escapePending = false;
    setEditing(false);
    if (FocusGuard::instance().active() == this) {
        // The stepped number lies within Min..Max; this leave needs no check.
        QScopedValueRollback<bool> quiet(m_quietLeave, true);
        if (m_sink)
            m_sink->setFocus(Qt::OtherFocusReason);
    } else {
        moveFocusChecked(m_sink);
    }
    if (m_commit)
        m_commit(static_cast<std::int32_t>(next), Commit::Arrows);
}

} // namespace kolven::views
