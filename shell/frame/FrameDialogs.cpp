/*
 * Runs the frame's open, save and text-entry dialogs with Qt widgets, each built on the stack and
 * modal for the length of one call. Open and save share one helper, which differs by accept mode,
 * file mode and default suffix. A cancelled file dialog comes back as an empty string. The input
 * box returns nullopt instead, so an empty entry confirmed with OK stays distinct from Cancel.
 */
#include "FrameDialogs.h"

#include "FileFilter.h"
#include "modUtility.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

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
    // A name typed without an extension gets that of the filter's first pattern: with
    // "Setup(*.sdt)|*.sdt|", "line3" comes back as "line3.sdt".
    if (mode == QFileDialog::AcceptSave)
        dialog.setDefaultSuffix(defaultSuffix(filter));
    if (!startName.isEmpty()) {
        const QFileInfo start(startName);
        // The last component is dropped: "/data/line3.sdt" opens /data, and a bare "*.sdt" opens
        // the current directory.
        dialog.setDirectory(start.absolutePath());
        const QString name = start.fileName();
        // A pattern such as "*.sdt" chooses the folder but is no file name to preselect.
        if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
            dialog.selectFile(name);
    }
    // The emptiness test guards first(), which must not be called on an empty list.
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
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("inputBox"));
    dialog.setWindowTitle(title);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* label = new QLabel(prompt, &dialog);
    auto* field = new QLineEdit(&dialog);
    field->setObjectName(QStringLiteral("txtInput"));
    field->setEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
    // The echo mode hides the characters on screen; the hints ask the input method to hide them
    // too and to offer no predictions.
    field->setInputMethodHints(secret ? Qt::ImhHiddenText | Qt::ImhNoPredictiveText : Qt::ImhNone);
    // With a buddy set, an ampersand in `prompt` marks a mnemonic that moves the focus to the
    // field.
    label->setBuddy(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(buttons);
    // Wide enough for the title beside the window manager's buttons, so that it is not cut.
    dialog.setMinimumWidth(qMax(dialog.sizeHint().width(), widthForTitle(&dialog, title)));
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

} // namespace kolven
