/*
 * Lets the user set the number and speed of the comm port and tie a serial device to that number,
 * then brings the link up on the new settings. A save is a chain: check the field, back up the
 * files if the link was on line, close the link in a posted job, write the files, and reopen the
 * link in a second job. m_saving covers both jobs so that two chains cannot overlap. If the
 * reopening fails, the dialog stays open with m_openFailed set, and leaving it then restores the
 * files and the earlier port.
 */
#include "frmSetupComm.h"

#include "SerialDeviceList.h"
#include "modUtility.h"

#include "base/LineBreaks.h"
#include "base/ProgramFolder.h"
#include "link/PortMap.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "shell/core/LinkJobs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

using kolven::Buttons;
using kolven::Icon;

namespace {

const char* const kMapFile = "PortMap.cfg";
// Milliseconds between two looks at the mouse buttons while a field check waits for their release.
constexpr int kCheckRetryMs = 20;
constexpr int kMinWidth = 780;
constexpr int kMinHeight = 400;
constexpr int kListFrameMargin = 80; // the list's frame and scroll bar, the group's and the dialog's margins

// The order must match the header labels given to the list; ColCount stays last because it serves
// as the number of columns.
enum DeviceColumn { ColDevice, ColDescription, ColManufacturer, ColSerialNumber, ColStableName, ColCount };

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

frmSetupComm::frmSetupComm(RSComm& link, kolven::SerialPort& commObj, kolven::Prompter& prompter, QWidget* parent,
                           DeviceLister listDevices)
    : QDialog(parent), m_link(link), m_commObj(commObj), m_prompter(prompter), m_listDevices(std::move(listDevices))
{
    setObjectName(QStringLiteral("frmSetupComm"));
    setProperty("helpPage", QStringLiteral("comm-port.html"));
    setWindowTitle(QStringLiteral("Comm Port Settings"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    // A caller can supply its own device list; without one the system is asked, with the by-id
    // folder looked up once and copied into the function.
    if (!m_listDevices) {
        const std::string byId = kolven::serialByIdFolder();
        m_listDevices = [byId] { return kolven::systemSerialDevices(byId); };
    }

    fraCommPort = new QGroupBox(QStringLiteral("Comm Port"), this);
    fraCommPort->setObjectName(QStringLiteral("fraCommPort"));
    txtCommPort = new QLineEdit(fraCommPort);
    txtCommPort->setObjectName(QStringLiteral("txtCommPort"));
    txtCommPort->setAccessibleName(QStringLiteral("Comm Port"));
    txtCommPort->setMaxLength(10);
    txtCommPort->setFixedWidth(txtCommPort->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    // Brings the field's focus changes and its Up and Down keys to eventFilter.
    txtCommPort->installEventFilter(this);

    updCommPort = new QWidget(fraCommPort);
    updCommPort->setObjectName(QStringLiteral("updCommPort"));
    m_updUp = new QToolButton(updCommPort);
    m_updUp->setObjectName(QStringLiteral("updCommPortUp"));
    m_updUp->setArrowType(Qt::UpArrow);
    m_updUp->setAccessibleName(QStringLiteral("Comm Port up"));
    m_updDown = new QToolButton(updCommPort);
    m_updDown->setObjectName(QStringLiteral("updCommPortDown"));
    m_updDown->setArrowType(Qt::DownArrow);
    m_updDown->setAccessibleName(QStringLiteral("Comm Port down"));
    auto* arrows = new QVBoxLayout(updCommPort);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    // Two arrows of half the field's height stack up to the field itself: a field 24 pixels high
    // gets two arrows of 18 by 12.
    const int arrowHeight = txtCommPort->sizeHint().height() / 2;
    for (QToolButton* button : {m_updUp, m_updDown}) {
        // The arrows never take the focus: the field keeps it, and its check does not run for them.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setFixedSize(arrowHeight + 6, arrowHeight);
        arrows->addWidget(button);
    }
    connect(m_updUp, &QToolButton::clicked, this, [this] { updCommPort_Step(+1); });
    connect(m_updDown, &QToolButton::clicked, this, [this] { updCommPort_Step(-1); });

    auto* deviceCaption = new QLabel(QStringLiteral("Device:"), fraCommPort);
    lblPortDevice = new QLabel(fraCommPort);
    lblPortDevice->setObjectName(QStringLiteral("lblPortDevice"));
    lblPortDevice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Device paths are shown character by character; with automatic format detection, text that
    // looks like markup would be rendered as such.
    lblPortDevice->setTextFormat(Qt::PlainText);
    deviceCaption->setBuddy(lblPortDevice);
    lblPortDeviceState = new QLabel(fraCommPort);
    lblPortDeviceState->setObjectName(QStringLiteral("lblPortDeviceState"));
    lblPortDeviceState->setTextFormat(Qt::PlainText);
    lblPortDeviceState->setWordWrap(true);

    auto* portLayout = new QGridLayout(fraCommPort);
    auto* field = new QHBoxLayout;
    field->setSpacing(0);
    field->addWidget(txtCommPort);
    field->addWidget(updCommPort);
    portLayout->addLayout(field, 0, 0, 2, 1, Qt::AlignTop);
    portLayout->addWidget(deviceCaption, 0, 1);
    portLayout->addWidget(lblPortDevice, 0, 2);
    portLayout->addWidget(lblPortDeviceState, 1, 2);
    portLayout->setColumnMinimumWidth(0, 80);
    portLayout->setColumnStretch(2, 1);

    fraPortSpeed = new QGroupBox(QStringLiteral("Port Speed"), this);
    fraPortSpeed->setObjectName(QStringLiteral("fraPortSpeed"));
    auto* speedLayout = new QHBoxLayout(fraPortSpeed);
    const char* speeds[] = {"9600", "19200"};
    // Index 0 is 9600 and index 1 is 19200; Form_Load and saveWithLinkClosed rely on this order,
    // and speeds needs one entry for each button.
    for (std::size_t i = 0; i < optPortSpeed.size(); ++i) {
        optPortSpeed[i] = new QRadioButton(QString::fromLatin1(speeds[i]), fraPortSpeed);
        optPortSpeed[i]->setObjectName(QStringLiteral("optPortSpeed%1").arg(i));
        speedLayout->addWidget(optPortSpeed[i]);
    }
    speedLayout->addStretch();

    fraDevices = new QGroupBox(QStringLiteral("Serial Devices on this Computer"), this);
    fraDevices->setObjectName(QStringLiteral("fraDevices"));
    lstDevices = new QTreeWidget(fraDevices);
    lstDevices->setObjectName(QStringLiteral("lstDevices"));
    lstDevices->setAccessibleName(QStringLiteral("Serial Devices on this Computer"));
    lstDevices->setRootIsDecorated(false);
    lstDevices->setUniformRowHeights(true);
    lstDevices->setSelectionMode(QAbstractItemView::SingleSelection);
    lstDevices->setColumnCount(ColCount);
    lstDevices->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Description"),
                                 QStringLiteral("Manufacturer"), QStringLiteral("Serial Number"),
                                 QStringLiteral("Stable Name (/dev/serial/by-id)")});
    // The column is hidden, not left out, so the column numbers hold on platforms without stable
    // names.
    lstDevices->setColumnHidden(ColStableName, !kolven::serialDevicesHaveStableNames());
    lstDevices->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lstDevices->header()->setStretchLastSection(true);
    lstDevices->setMinimumHeight(120);
    connect(lstDevices, &QTreeWidget::itemSelectionChanged, this, &frmSetupComm::showPortDevice);
    lblNoDevices =
        new QLabel(QStringLiteral("No serial device found. Plug in the adapter, wait a few seconds and press Refresh."),
                   fraDevices);
    lblNoDevices->setObjectName(QStringLiteral("lblNoDevices"));
    lblNoDevices->setWordWrap(true);
    auto* hint = new QLabel(
        QStringLiteral("Choose the device for this port number; Save writes it into Support/PortMap.cfg."), fraDevices);
    hint->setWordWrap(true);
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh"), fraDevices);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    // Without auto-default, Refresh does not take over the Enter key from Save, the default
    // button.
    cmdRefresh->setAutoDefault(false);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmSetupComm::cmdRefresh_Click);
    auto* devicesLayout = new QGridLayout(fraDevices);
    devicesLayout->addWidget(hint, 0, 0);
    devicesLayout->addWidget(cmdRefresh, 0, 1, Qt::AlignRight);
    devicesLayout->addWidget(lstDevices, 1, 0, 1, 2);
    devicesLayout->addWidget(lblNoDevices, 2, 0, 1, 2);
    devicesLayout->setRowStretch(1, 1);
    devicesLayout->setColumnStretch(0, 1);

    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setDefault(true);
    connect(cmdSave, &QPushButton::clicked, this, &frmSetupComm::cmdSave_Click);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetupComm::cmdCancel_Click);

    lblOpenFailed = new QLabel(this);
    lblOpenFailed->setObjectName(QStringLiteral("lblOpenFailed"));
    lblOpenFailed->setTextFormat(Qt::PlainText);
    lblOpenFailed->setWordWrap(true);
    lblOpenFailed->setStyleSheet(QStringLiteral("QLabel#lblOpenFailed { color: #a00000; font-weight: bold; }"));
    lblOpenFailed->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(fraCommPort, 3);
    top->addWidget(fraPortSpeed, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fraDevices, 1);
    layout->addWidget(lblOpenFailed);
    layout->addLayout(buttons);

    connect(txtCommPort, &QLineEdit::textChanged, this, &frmSetupComm::showPortDevice);
    setTabOrder(txtCommPort, optPortSpeed[0]);
    setTabOrder(optPortSpeed[0], optPortSpeed[1]);
    setTabOrder(optPortSpeed[1], lstDevices);
    setTabOrder(lstDevices, cmdRefresh);
    setTabOrder(cmdRefresh, cmdSave);
    setTabOrder(cmdSave, cmdCancel);

    // Must follow the creation of the widgets and their connections: setting the port text already
    // runs showPortDevice, which uses the labels and the list. The width below also needs the
    // filled list.
    Form_Load();
    // Wide enough for the list's columns (a by-id name is long), within the screen.
    const QAbstractItemView* view = lstDevices;
    // The list is measured through its base class because QTreeView declares sizeHintForColumn
    // protected.
    int columns = 0;
    for (int c = 0; c < ColCount; ++c)
        columns += std::max(view->sizeHintForColumn(c), lstDevices->header()->sectionSizeHint(c));
    // The widest need wins, then the screen limits it: columns of 900 ask for 980, and a screen
    // 1000 wide cuts that to 900.
    int width = std::max({sizeHint().width(), kMinWidth, columns + kListFrameMargin});
    if (QScreen* screen = this->screen())
        width = qMin(width, screen->availableGeometry().width() * 9 / 10);
    resize(width, qMax(sizeHint().height(), kMinHeight));
}

// Fills the dialog from the stored settings. WasOnline is fixed here, before a save closes the
// link, and later decides whether a backup is taken and whether the link is reopened.
void frmSetupComm::Form_Load()
{
    WasOnline = m_link.OnlineMode;

    kolven::CommPortSettings settings;
    // A read error is reported and loading goes on with whatever settings holds.
    if (auto error = kolven::readCommPortSettings(m_link.CommSettingsFile(), settings))
        showSetupCommError("SetupComm CurrentSettings", *error);
    PortNumber = settings.PortNumber;
    PortSpeed = settings.PortSpeed;
    // Kept unchanged through later saves, so the failure message can name the port that Cancel
    // goes back to.
    m_earlier = settings;
    txtCommPort->setText(QString::number(PortNumber));
    // A stored speed other than 19200 selects the 9600 button.
    optPortSpeed[PortSpeed == 19200 ? 1 : 0]->setChecked(true);

    m_toolFolders = kolven::toolFolders(kolven::programFolder());
    // Also refreshes the device label, which the setText above may have filled before the list had
    // any rows.
    cmdRefresh_Click();
    txtCommPort->setFocus();
    SelectAllText(txtCommPort);
}

void frmSetupComm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the first show only, so a dialog the user has moved stays put if it is shown
    // again.
    if (!m_centred) {
        m_centred = true;
        CenterForm(this);
    }
}

// Returns true for a usable port number; otherwise shows the allowed range and returns false. With
// keepFocus the field is focused and selected again, ready for retyping. Both Save and the delayed
// check after leaving the field come through here.
bool frmSetupComm::txtCommPort_Validate(bool keepFocus)
{
    // Drops a check still queued by eventFilter, so a Save that has just checked the field is not
    // followed by a second box.
    m_checkPending = false;
    if (kolven::isValidPortText(txtCommPort->text().toStdString()))
        return true;
    // The box takes the focus away and gives it back; that is no new leaving of the field.
    m_checking = true;
    m_prompter.ask("Comm Port",
                   "Only a Number Between " + std::to_string(kolven::kMinCommPort) + " and " +
                       std::to_string(kolven::kMaxCommPort) + " can be Entered",
                   Buttons::Ok, Icon::Information);
    if (keepFocus) {
        txtCommPort->setFocus(Qt::OtherFocusReason);
        SelectAllText(txtCommPort);
    }
    m_checking = false;
    return false;
}

// Watches the port field for two things: losing the focus, which queues a check but lets the event
// pass, and the Up and Down keys, which step the number and are consumed.
bool frmSetupComm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCommPort && event->type() == QEvent::FocusOut && !m_checking) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* next = QApplication::focusWidget();
        // Leaving for another control of this dialog runs the check; leaving for
        // another window or a menu does not, nor a click on Cancel, nor one on Save,
        // which checks the field itself.
        const bool toControl = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                               reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
                               reason == Qt::OtherFocusReason;
        // Counts for the mouse alone; moving to Save with the Tab key still queues the check.
        const bool clickOnButton = reason == Qt::MouseFocusReason && next == cmdSave;
        if (toControl && next && next != cmdCancel && !clickOnButton && next->window() == this) {
            // The check is queued, not run here, because a message box opened inside the focus
            // event would interrupt the focus change.
            m_checkPending = true;
            QTimer::singleShot(0, this, &frmSetupComm::runPendingCheck);
        }
    } else if (watched == txtCommPort && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            updCommPort_Step(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the check queued by eventFilter once the mouse buttons are up, posting itself again until
// then. It does nothing if the flag has been cleared meanwhile, and shows no box once the dialog
// is hidden.
void frmSetupComm::runPendingCheck()
{
    if (!m_checkPending)
        return;
    // The click that took the focus away completes first; a box opened under a
    // pressed mouse button would leave that button held down.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        QTimer::singleShot(kCheckRetryMs, this, &frmSetupComm::runPendingCheck);
        return;
    }
    m_checkPending = false;
    if (isVisible())
        txtCommPort_Validate(true);
}

// Shared by the arrow buttons and the arrow keys. The sum is clamped, so a step up from 5 gives 6,
// while a step up at kMaxCommPort or down at kMinCommPort leaves the number there. Changing the
// text updates the device label through textChanged.
void frmSetupComm::updCommPort_Step(int delta)
{
    const int now = kolven::portNumberFromText(txtCommPort->text().toStdString());
    const int next = qBound(kolven::kMinCommPort, now + delta, kolven::kMaxCommPort);
    txtCommPort->setText(QString::number(next));
    SelectAllText(txtCommPort);
}

// Reads the devices again and keeps the user's choice if a device with the same system location is
// still there; otherwise nothing is selected.
void frmSetupComm::cmdRefresh_Click()
{
    // Taken before m_devices is replaced, because the selected row is an index into the old list.
    const auto chosen = chosenDevice();
    m_devices = m_listDevices();
    // Clearing and selecting rows would otherwise run showPortDevice on a half-filled list; the
    // call at the end does it once.
    const QSignalBlocker quiet(lstDevices);
    lstDevices->clear();
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        const auto& device = m_devices[i];
        auto* item = new QTreeWidgetItem(lstDevices);
        item->setText(ColDevice, fromStd(device.systemLocation));
        item->setText(ColStableName, fromStd(std::filesystem::path(device.byIdPath).filename().string()));
        item->setToolTip(ColStableName, fromStd(device.byIdPath));
        item->setText(ColDescription, fromStd(device.description));
        item->setText(ColManufacturer, fromStd(device.manufacturer));
        item->setText(ColSerialNumber, fromStd(device.serialNumber));
        // The row carries its index into m_devices, which chosenDevice uses to get back from the
        // row to the device.
        item->setData(ColDevice, Qt::UserRole, static_cast<int>(i));
        if (chosen && chosen->systemLocation == device.systemLocation)
            item->setSelected(true);
    }
    lblNoDevices->setVisible(m_devices.empty());
    lstDevices->setVisible(!m_devices.empty());
    showPortDevice();
}

// Gives a copy, so the result stays usable after m_devices is replaced, as cmdRefresh_Click needs.
// No selection or an index outside m_devices gives nullopt.
std::optional<kolven::SerialDevice> frmSetupComm::chosenDevice() const
{
    const auto items = lstDevices->selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    const int index = items.front()->data(ColDevice, Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(m_devices.size()))
        return std::nullopt;
    return m_devices[static_cast<std::size_t>(index)];
}

// Shows which device the typed number leads to. The cases are tried in order: an invalid number,
// then a device selected in the list, which Save would map to the number, then the mapping or
// default in force now.
void frmSetupComm::showPortDevice()
{
    const std::string text = txtCommPort->text().toStdString();
    if (!kolven::isValidPortText(text)) {
        lblPortDevice->setText(QStringLiteral("-"));
        lblPortDeviceState->setText(QStringLiteral("Enter a port number from 1 to 99."));
        return;
    }
    const int number = kolven::portNumberFromText(text);
    if (const auto chosen = chosenDevice()) {
        lblPortDevice->setText(fromStd(chosen->mapPath()));
        lblPortDeviceState->setText(
            QStringLiteral("Chosen below for port %1; Save writes it into Support/PortMap.cfg.").arg(number));
        return;
    }
    // The state line is put together from parts: a mapped, present device with the target
    // /dev/ttyUSB0 reads "From Support/PortMap.cfg; present (/dev/ttyUSB0)."
    const kolven::PortDevice device = kolven::portDevice(number);
    lblPortDevice->setText(fromStd(device.path));
    const QString source = device.mapped ? QStringLiteral("From Support/PortMap.cfg")
                                         : QStringLiteral("The default for port %1").arg(number);
    QString state = device.present ? QStringLiteral("; present") : QStringLiteral("; not found on this computer");
    if (!device.target.empty())
        state += QStringLiteral(" (%1)").arg(fromStd(device.target));
    lblPortDeviceState->setText(source + state + QLatin1Char('.'));
}

void frmSetupComm::showSetupCommError(const char* title, const kolven::FileError& error)
{
    m_prompter.ask(title, kolven::errorBoxText(error), Buttons::Ok, Icon::Information);
}

// First part of a save; the files are written in saveWithLinkClosed, after the link has been
// closed. The backup is taken once, so a second Save after a failed one does not replace it with
// the files the first Save wrote.
void frmSetupComm::cmdSave_Click()
{
    if (!txtCommPort_Validate(true) || m_saving)
        return;
    // The files as they were when the dialog opened, for a Cancel after a port that cannot be opened.
    if (WasOnline && !m_backup)
        m_backup =
            kolven::CommSettingsBackup::take(m_link.CommSettingsFile(), kolven::supportFile(kMapFile), m_toolFolders);
    // Set before the job is posted, so another click on Save returns early until the completion
    // has run.
    m_saving = true;
    // Becomes null if the dialog is destroyed before the job ends, and the completion then does
    // nothing.
    QPointer<frmSetupComm> self(this);
    kolven::postLinkJob(
        m_link, [](RSComm& link) { link.CloseRSComm(); },
        [self] {
            if (self)
                self->saveWithLinkClosed();
        });
}

// Second part of a save, run once the link is closed. The number, speed and device are read here,
// not at the click. An error leaves the dialog open, and with m_saving already cleared the user
// can press Save again.
void frmSetupComm::saveWithLinkClosed()
{
    m_saving = false;
    PortNumber = kolven::portNumberFromText(txtCommPort->text().toStdString());
    PortSpeed = optPortSpeed[1]->isChecked() ? 19200 : 9600;
    // The settings are written before the port map, and a failure here leaves the map untouched.
    if (auto error = kolven::saveCommPortSettings(m_link.CommSettingsFile(), m_toolFolders, {PortNumber, PortSpeed})) {
        showSetupCommError("SetupComm", *error);
        return;
    }
    // With no device selected the map file stays as it is, and the number keeps its present
    // mapping or default.
    if (const auto chosen = chosenDevice()) {
        if (auto error = kolven::writePortMapping(kolven::supportFile(kMapFile), PortNumber, chosen->mapPath())) {
            showSetupCommError("SetupComm", *error);
            return;
        }
    }

    // A link that was off line when the dialog opened stays off line; the new settings are simply
    // stored.
    if (!WasOnline) {
        accept();
        return;
    }
    m_saving = true;
    QPointer<frmSetupComm> self(this);
    // The job gets the address of the port object instead of the dialog, so it can run without the
    // dialog, but the port object must outlive it.
    kolven::postLinkJob(
        m_link, [port = &m_commObj](RSComm& link) { link.OpenRSComm(*port); },
        [self] {
            if (self)
                self->reopened();
        });
}

// Last part of a save: OnlineMode tells whether the reopening worked. Success also clears
// m_openFailed from an earlier try, so closing does not restore the old files.
void frmSetupComm::reopened()
{
    m_saving = false;
    if (m_link.OnlineMode) {
        m_openFailed = false;
        accept();
        return;
    }
    // The port could not be opened or the board did not answer: stay open so that
    // other settings can be tried, and say what Cancel does.
    m_link.OnlineMode = false;
    m_openFailed = true;
    // With the choice cleared, the label shows the mapping just saved, and the next Save leaves
    // the map alone unless a device is selected again. The explicit call below covers the case
    // where no row was selected and no signal comes.
    lstDevices->clearSelection();
    showPortDevice();
    sayOpenFailed();
}

// Says the same thing twice: in a box, and in a label that stays visible while the user tries
// other settings. Earlier settings of port 3 and 9600 appear as "port 3 at 9600 baud".
void frmSetupComm::sayOpenFailed()
{
    const std::string port = "port " + std::to_string(PortNumber) + " (" + kolven::deviceForPort(PortNumber) + ")";
    const std::string earlier =
        "port " + std::to_string(m_earlier.PortNumber) + " at " + std::to_string(m_earlier.PortSpeed) + " baud";
    // A port that opened but met a silent board stays open until the link closes it.
    const std::string what =
        m_commObj.isOpen() ? port + " was opened, but the board did not answer" : port + " could not be opened";
    const std::string text = "The new port settings could not be used: " + what +
                             ". The link is off line.\r\n\r\nChoose other settings and Save, or Cancel to keep " +
                             earlier + ".";
    // The text separates its paragraphs with CR LF pairs, so the label's copy goes through
    // withLineFeeds first.
    lblOpenFailed->setText(QString::fromStdString(kolven::withLineFeeds(text)));
    lblOpenFailed->show();
    m_prompter.ask("Comm Port Settings", text, Buttons::Ok, Icon::Exclamation);
}

// Goes through reject, so the button, Esc and the window's close button share the same restoring
// step.
void frmSetupComm::cmdCancel_Click()
{
    reject();
}

// The earlier port is brought back only after a failed reopening; a dialog left without such a
// failure closes with nothing to undo.
void frmSetupComm::reject()
{
    if (m_openFailed)
        restoreEarlierPort();
    QDialog::reject();
}

// A Save whose port could not be opened has already replaced the files: Cancel
// keeps the earlier port, so the files go back and that port is opened again.
void frmSetupComm::restoreEarlierPort()
{
    // Cleared first, so a second reject does not restore again.
    m_openFailed = false;
    // The files go back before the job is posted, so the link does not reopen on those of the
    // failed save. A restore error is reported and the reopening is still tried. The job has no
    // completion, since the dialog closes without waiting for it.
    if (m_backup) {
        if (auto error = m_backup->restore())
            showSetupCommError("SetupComm", *error);
    }
    if (WasOnline && !m_link.OnlineMode)
        kolven::postLinkJob(m_link, [port = &m_commObj](RSComm& link) { link.OpenRSComm(*port); }, {});
}
