/*
 * Helpers for window placement, text selection and title width; the first two do nothing when
 * given a null pointer.
 */
#include "modUtility.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

void CenterForm(QWidget* form)
{
    if (!form)
        return;
    // A window not yet shown may not have its layout's size; a visible one keeps the size it has.
    if (!form->isVisible())
        form->adjustSize();
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = form->frameGeometry().size();
    // With an area 1920 wide starting at 0 and a frame 800 wide, the left edge is 560.
    form->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

void SelectAllText(QLineEdit* field)
{
    if (field)
        field->setSelection(0, static_cast<int>(field->text().size()));
}

int widthForTitle(const QWidget* window, const QString& title)
{
    // The window manager's buttons, icon and margins beside the title.
    constexpr int kTitleBarExtra = 170;
    QFont font = window ? window->font() : QGuiApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarExtra;
}
