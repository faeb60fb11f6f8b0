#include "frmMDIMain.h"

#include "ToolbarIconEngine.h"

#include "shell/core/DataTransfer.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

using kolven::ToolbarIconEngine;
using Glyph = kolven::ToolbarIconEngine::Glyph;

namespace {

// The entries of the transfer menus by selection index; index 2 has no entry
// and index 3 is the separator.
struct TransferEntry {
    int selection;
    const char* caption;
};
constexpr TransferEntry kTransferEntries[] = {
    {kolven::kSelectSetup, "Set-up Data"}, {kolven::kSelectShift, "Shift Data"}, {kolven::kSelectAll, "All"}};

QAction* makeAction(QObject* parent, const char* name, const QString& text, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

} // namespace

void frmMDIMain::createActions()
{
    mnuFileNew = makeAction(this, "mnuFileNew", tr("&New..."), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileNew->setToolTip(tr("New..."));
    mnuFileNew->setIcon(ToolbarIconEngine::icon(Glyph::New));
    connect(mnuFileNew, &QAction::triggered, this, &frmMDIMain::mnuFileNew_Click);

    mnuFileOpen = makeAction(this, "mnuFileOpen", tr("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileOpen->setToolTip(tr("Open..."));
    mnuFileOpen->setIcon(ToolbarIconEngine::icon(Glyph::Open));
    connect(mnuFileOpen, &QAction::triggered, this, &frmMDIMain::mnuFileOpen_Click);

    mnuFileSave = makeAction(this, "mnuFileSave", tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSave->setToolTip(tr("Save"));
    mnuFileSave->setIcon(ToolbarIconEngine::icon(Glyph::Save));
    connect(mnuFileSave, &QAction::triggered, this, &frmMDIMain::mnuFileSave_Click);

    mnuFileSaveAs = makeAction(this, "mnuFileSaveAs", tr("Save &As..."));
    connect(mnuFileSaveAs, &QAction::triggered, this, &frmMDIMain::mnuFileSaveAs_Click);

    mnuFileExport = makeAction(this, "mnuFileExport", tr("Export Shift Data..."), QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(mnuFileExport, &QAction::triggered, this, &frmMDIMain::mnuFileExport_Click);

    for (const auto& entry : kTransferEntries) {
        auto* up = makeAction(this, "mnuFileUploadData", tr(entry.caption));
        up->setData(entry.selection);
        connect(up, &QAction::triggered, this, [this, s = entry.selection] { mnuFileUploadData_Click(s); });
        mnuFileUploadData[static_cast<std::size_t>(entry.selection)] = up;
        auto* down = makeAction(this, "mnuFileDownloadData", tr(entry.caption));
        down->setData(entry.selection);
        connect(down, &QAction::triggered, this, [this, s = entry.selection] { mnuFileDownloadData_Click(s); });
        mnuFileDownloadData[static_cast<std::size_t>(entry.selection)] = down;
    }

    // Commands whose windows are not part of this program yet stay disabled.
    mnuFileDownloadProgram = makeAction(this, "mnuFileDownloadProgram", tr("&Download Program"));
    mnuFileDownloadProgram->setEnabled(false);
    mnuFilePrintSetup = makeAction(this, "mnuFilePrintSetup", tr("&Report Setup"));
    mnuFilePrintSetup->setEnabled(false);
    mnuFilePrint = makeAction(this, "mnuFilePrint", tr("&Print Report..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFilePrint->setToolTip(tr("Print"));
    mnuFilePrint->setIcon(ToolbarIconEngine::icon(Glyph::Print));
    mnuFilePrint->setEnabled(false);

    mnuFileExit = makeAction(this, "mnuFileExit", tr("E&xit"));
    connect(mnuFileExit, &QAction::triggered, this, &frmMDIMain::mnuFileExit_Click);

    mnuEditOfflineEditing =
        makeAction(this, "mnuEditOfflineEditing", tr("Enable &Offline Editing"), QKeySequence(Qt::Key_F2));
    mnuEditOfflineEditing->setCheckable(true);
    connect(mnuEditOfflineEditing, &QAction::triggered, this, [this](bool checked) { OfflineEditingSwitch(checked); });

    mnuEditCommPort = makeAction(this, "mnuEditCommPort", tr("Co&mm Port"), QKeySequence(Qt::CTRL | Qt::Key_M));
    mnuEditCommPort->setEnabled(false);

    mnuEditPasscode = makeAction(this, "mnuEditPasscode", tr("Set-up Passcode"));
    mnuEditPasscode->setEnabled(false);
    connect(mnuEditPasscode, &QAction::triggered, this, &frmMDIMain::mnuEditPasscode_Click);

    mnuViewOnline = makeAction(this, "mnuViewOnline", tr("O&nline Data"), QKeySequence(Qt::Key_F3));
    mnuViewOnline->setCheckable(true);
    connect(mnuViewOnline, &QAction::triggered, this, &frmMDIMain::mnuViewOnline_Click);
    mnuViewOffline = makeAction(this, "mnuViewOffline", tr("O&ffline Data"));
    mnuViewOffline->setCheckable(true);
    mnuViewOffline->setChecked(true);
    connect(mnuViewOffline, &QAction::triggered, this, &frmMDIMain::mnuViewOffline_Click);

    mnuViewTargetBoardStatus =
        makeAction(this, "mnuViewTargetBoardStatus", tr("&Target Board Interface"), QKeySequence(Qt::Key_F5));
    mnuViewTargetBoardStatus->setToolTip(tr("Target Board Interface"));
    mnuViewTargetBoardStatus->setIcon(ToolbarIconEngine::icon(Glyph::TargetBoard));
    mnuViewTargetBoardStatus->setEnabled(false);

    for (int i = 0; i < static_cast<int>(mnuWindowForm.size()); ++i) {
        auto* action =
            makeAction(this, "mnuWindowForm",
                       QStringLiteral("&%1 %2").arg(i + 1).arg(ViewForms[static_cast<std::size_t>(i)].caption));
        action->setCheckable(true);
        action->setData(i);
        connect(action, &QAction::triggered, this, [this, i] {
            ShowView(i);
            // Choosing the entry already checked toggled its mark off; put it back.
            for (std::size_t j = 0; j < mnuWindowForm.size(); ++j)
                mnuWindowForm[j]->setChecked(static_cast<int>(j) == CurrentView);
        });
        mnuWindowForm[static_cast<std::size_t>(i)] = action;
    }

    mnuHelpHelpTopics = makeAction(this, "mnuHelpHelpTopics", tr("&Help Topics"), QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(mnuHelpHelpTopics, &QAction::triggered, this, &frmMDIMain::mnuHelpHelpTopics_Click);
    mnuHelpAbout = makeAction(this, "mnuHelpAbout", tr("&About KOLVEN"));
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMDIMain::mnuHelpAbout_Click);

    // Toolbar-only commands.
    tbrOfflineEdit = makeAction(this, "tbrOfflineEdit", tr("Offline Edit"));
    tbrOfflineEdit->setToolTip(tr("Offline Edit"));
    tbrOfflineEdit->setIcon(ToolbarIconEngine::icon(Glyph::OfflineEdit));
    tbrOfflineEdit->setCheckable(true);
    connect(tbrOfflineEdit, &QAction::triggered, this, [this](bool checked) { OfflineEditingSwitch(checked); });

    tbrUpload = makeAction(this, "tbrUpload", tr("Upload"));
    tbrUpload->setToolTip(tr("Upload (save) Settings"));
    tbrUpload->setIcon(ToolbarIconEngine::icon(Glyph::Upload));
    connect(tbrUpload, &QAction::triggered, this, [this] { UploadCommand(kolven::kSelectAll); });

    tbrDownload = makeAction(this, "tbrDownload", tr("Download Data"));
    tbrDownload->setToolTip(tr("Download (restore) Settings"));
    tbrDownload->setIcon(ToolbarIconEngine::icon(Glyph::Download));
    connect(tbrDownload, &QAction::triggered, this, [this] { DownloadCommand(kolven::kSelectAll); });

    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        action->setIconVisibleInMenu(false);
}

void frmMDIMain::createMenus()
{
    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->addAction(mnuFileNew);
    mnuFile->addAction(mnuFileOpen);
    mnuFile->addAction(mnuFileSave);
    mnuFile->addAction(mnuFileSaveAs);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFileExport);
    mnuFile->addSeparator();
    mnuFileUpload = mnuFile->addMenu(tr("&Upload (save) Data"));
    mnuFileUpload->setObjectName(QStringLiteral("mnuFileUpload"));
    mnuFile->addAction(mnuFileDownloadProgram);
    mnuFileDownload = mnuFile->addMenu(tr("Dow&nload (restore) Data"));
    mnuFileDownload->setObjectName(QStringLiteral("mnuFileDownload"));
    for (QMenu* menu : {mnuFileUpload, mnuFileDownload}) {
        auto& entries = menu == mnuFileUpload ? mnuFileUploadData : mnuFileDownloadData;
        menu->addAction(entries[0]);
        menu->addAction(entries[1]);
        menu->addSeparator();
        menu->addAction(entries[4]);
    }
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFilePrintSetup);
    mnuFile->addAction(mnuFilePrint);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFileExit);

    mnuEdit = menuBar()->addMenu(tr("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->addAction(mnuEditOfflineEditing);
    mnuEdit->addSeparator();
    mnuEdit->addAction(mnuEditCommPort);
    mnuEdit->addSeparator();
    mnuEdit->addAction(mnuEditPasscode);

    mnuView = menuBar()->addMenu(tr("&View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuView->addAction(mnuViewOnline);
    mnuView->addAction(mnuViewOffline);
    mnuView->addSeparator();
    mnuView->addAction(mnuViewTargetBoardStatus);

    mnuWindow = menuBar()->addMenu(tr("&Window"));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    for (QAction* action : mnuWindowForm)
        mnuWindow->addAction(action);

    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->addAction(mnuHelpHelpTopics);
    mnuHelp->addSeparator();
    mnuHelp->addAction(mnuHelpAbout);
}

void frmMDIMain::createToolBars()
{
    Toolbar1 = addToolBar(tr("Toolbar"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);

    auto* placeHolder = new QWidget(Toolbar1);
    placeHolder->setObjectName(QStringLiteral("PlaceHolder"));
    placeHolder->setFixedWidth(4);
    Toolbar1->addWidget(placeHolder);
    Toolbar1->addAction(mnuFileNew);
    Toolbar1->addAction(mnuFileOpen);
    Toolbar1->addAction(mnuFileSave);
    Toolbar1->addSeparator();
    Toolbar1->addAction(mnuFilePrint);
    Toolbar1->addSeparator();
    Toolbar1->addAction(tbrOfflineEdit);
    Toolbar1->addSeparator();

    // Buttons 10 and 11: a click moves everything, the drop-down one group.
    auto makeTransferButton = [this](QAction* action, bool upload) {
        auto* menu = new QMenu(this);
        menu->setObjectName(upload ? QStringLiteral("UploadDropDown") : QStringLiteral("DownloadDropDown"));
        const auto add = [&](const QString& text, int selection) {
            QAction* entry = menu->addAction(text);
            if (selection < 0) {
                entry->setEnabled(false);
                return;
            }
            connect(entry, &QAction::triggered, this, [this, upload, selection] {
                if (upload)
                    UploadCommand(selection);
                else
                    DownloadCommand(selection);
            });
        };
        add(tr("Set-up Data"), kolven::kSelectSetup);
        add(tr("Shift Data"), kolven::kSelectShift);
        add(tr("Label Data"), -1); // the data set has no label data
        menu->addSeparator();
        add(tr("All"), kolven::kSelectAll);

        auto* button = new QToolButton(Toolbar1);
        button->setDefaultAction(action);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setObjectName(upload ? QStringLiteral("Upload") : QStringLiteral("Download Data"));
        Toolbar1->addWidget(button);
        return button;
    };
    m_uploadButton = makeTransferButton(tbrUpload, true);
    m_downloadButton = makeTransferButton(tbrDownload, false);
    Toolbar1->addSeparator();
    Toolbar1->addAction(mnuViewTargetBoardStatus);

    const std::pair<QAction*, const char*> keys[] = {{mnuFileNew, "New"},
                                                     {mnuFileOpen, "Open"},
                                                     {mnuFileSave, "Save"},
                                                     {mnuFilePrint, "Print"},
                                                     {tbrOfflineEdit, "Offline Edit"},
                                                     {mnuViewTargetBoardStatus, "Target Board Interface"}};
    for (const auto& [action, key] : keys) {
        if (QWidget* button = Toolbar1->widgetForAction(action))
            button->setObjectName(QString::fromLatin1(key));
    }
}
