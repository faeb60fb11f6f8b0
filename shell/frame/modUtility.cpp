/*
 * Centres windows and selects field text; a null argument is ignored by both functions.
 */
#include "modUtility.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

void CenterForm(QWidget* form)
{
    if (!form)
        return;
    // A window not yet shown may lack its final size, so it is fitted to its contents before being
    // measured.
    if (!form->isVisible())
        form->adjustSize();
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = form->frameGeometry().size();
    form->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

void SelectAllText(QLineEdit* field)
{
    if (field)
        field->setSelection(0, static_cast<int>(field->text().size()));
}
