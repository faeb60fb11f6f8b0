#include "FrameDialogs.h"

#include "FileFilter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>

namespace kolven {

namespace {

QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& startName, const QString& filter,
                      const QString& title)
{
    QFileDialog dialog(parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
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

QString QtFrameDialogs::openFileName(QWidget* parent, const QString& startName, const QString& filter,
                                     const QString& title)
{
    return runFileDialog(parent, QFileDialog::AcceptOpen, startName, filter, title);
}

QString QtFrameDialogs::saveFileName(QWidget* parent, const QString& startName, const QString& filter,
                                     const QString& title)
{
    return runFileDialog(parent, QFileDialog::AcceptSave, startName, filter, title);
}

std::optional<QString> QtFrameDialogs::inputText(QWidget* parent, const QString& title, const QString& prompt,
                                                 bool secret)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(parent, title, prompt, secret ? QLineEdit::Password : QLineEdit::Normal,
                                               QString(), &accepted);
    if (!accepted)
        return std::nullopt;
    return text;
}

} // namespace kolven
