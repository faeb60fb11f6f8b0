/*
 * Shows a short notice in a label of the status bar and hides it when a single-shot timer runs
 * out.
 */
#include "FrameStatusBar.h"

#include <QLabel>
#include <QTime>
#include <QTimer>

namespace kolven {

FrameStatusBar::FrameStatusBar(QWidget* parent)
    : QStatusBar(parent), m_notice(new QLabel(this)), m_hide(new QTimer(this))
{
    m_notice->setObjectName(QStringLiteral("lblNotice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setContentsMargins(6, 0, 6, 0);
    m_notice->setStyleSheet(QStringLiteral("QLabel#lblNotice { color: #0b5d1e; font-weight: bold; }"));
    // Takes the room the panels leave; a long notice never widens the window.
    m_notice->setMinimumWidth(1);
    m_notice->hide();
    addWidget(m_notice);
    m_hide->setSingleShot(true);
    connect(m_hide, &QTimer::timeout, this, [this] {
        m_notice->clear();
        m_notice->hide();
    });
}

void FrameStatusBar::sayBriefly(const QString& text, int ms)
{
    m_notice->setText(text);
    m_notice->setAccessibleName(text);
    m_notice->show();
    // Starting a running timer restarts it: a notice that replaces another after 4000 ms still
    // gets its full 6000 ms, not the 2000 ms left.
    m_hide->start(ms);
}

void FrameStatusBar::sayDone(const QString& what)
{
    sayBriefly(what + QStringLiteral(" at ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

QString FrameStatusBar::notice() const
{
    // isHidden() tells the label's own state, so a notice counts even while the window itself is
    // not on screen; isVisible() would then be false.
    return m_notice->isHidden() ? QString() : m_notice->text();
}

} // namespace kolven
