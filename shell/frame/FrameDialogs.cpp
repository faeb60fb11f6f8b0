#include "FrameDialogs.h"

#include "FileFilter.h"
#include "modUtility.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>

namespace kolven {

namespace {

QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& startName, const QString& filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(qtFileFilter(filter));
    if (mode == QFileDialog::AcceptSave)
        dialog.setDefaultSuffix(defaultSuffix(filter));
    if (!startName.isEmpty()) {
        const QFileInfo start(startName);
        dialog.setDirectory(start.absolutePath());
        const QString name = start.fileName();
        if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
            dialog.selectFile(name);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

QString QtFrameDialogs::openFileName(QWidget* parent, const QString& startName, const QString& filter)
{
    return runFileDialog(parent, QFileDialog::AcceptOpen, startName, filter);
}

QString QtFrameDialogs::saveFileName(QWidget* parent, const QString& startName, const QString& filter)
{
    return runFileDialog(parent, QFileDialog::AcceptSave, startName, filter);
}

std::optional<QString> QtFrameDialogs::inputText(QWidget* parent, const QString& title, const QString& prompt,
                                                 bool secret)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setInputMethodHints(secret ? Qt::ImhHiddenText | Qt::ImhNoPredictiveText : Qt::ImhNone);
    // Wide enough for the title beside the window manager's buttons, so that it is not cut.
    dialog.setMinimumWidth(qMax(widthForTitle(&dialog, title), dialog.sizeHint().width()));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace kolven
