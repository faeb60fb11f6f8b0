#pragma once

#include "shell/core/CommSettings.h"
#include "shell/core/CommSettingsBackup.h"
#include "shell/core/SerialDevices.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class RSComm;

namespace kolven {
class Prompter;
class SerialPort;
} // namespace kolven

// "Comm Port Settings": the port number and speed the link uses, the device that
// number reaches, and the serial devices attached to this computer. Save writes
// the settings (and, when a device was chosen, the port map) and reopens the link
// when the program was on line. When that port cannot be opened the dialog stays
// open and says so; Cancel (Escape, closing) then puts the earlier files back and
// reopens the earlier port. Modal; the work on files is the core's.
class frmSetupComm : public QDialog {
    Q_OBJECT
public:
    // Lists the serial devices found now, each with its stable by-id name.
    using DeviceLister = std::function<std::vector<kolven::SerialDevice>()>;

    // `commObj` is the program's serial port, reopened after Save when the link was
    // on line. An empty `listDevices` asks the system, with the by-id names from
    // kolven::serialByIdFolder().
    frmSetupComm(RSComm& link, kolven::SerialPort& commObj, kolven::Prompter& prompter, QWidget* parent = nullptr,
                 DeviceLister listDevices = {});

    // The device chosen in the list, if any.
    std::optional<kolven::SerialDevice> chosenDevice() const;
    const std::vector<kolven::SerialDevice>& devices() const { return m_devices; }

public slots:
    void cmdSave_Click();
    void saveWithLinkClosed();
    void reopened();
    void cmdCancel_Click();
    void cmdRefresh_Click();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    // The port field check; on failure the message is shown and, when
    // `keepFocus`, the focus stays in the field. True when the text is fine.
    bool txtCommPort_Validate(bool keepFocus);
    void runPendingCheck();
    void updCommPort_Step(int delta);
    void showPortDevice();
    void showSetupCommError(const char* title, const kolven::FileError& error);
    void sayOpenFailed();
    void restoreEarlierPort();

    RSComm& m_link;
    kolven::SerialPort& m_commObj;
    kolven::Prompter& m_prompter;
    DeviceLister m_listDevices;

    bool WasOnline = false;
    bool m_saving = false; // a close or open of the link for Save is out
    std::int16_t PortNumber = 1;
    std::int16_t PortSpeed = 9600;
    std::vector<std::string> m_toolFolders;
    std::vector<kolven::SerialDevice> m_devices;
    bool m_checking = false;     // the field's message box is open
    bool m_checkPending = false; // the field was left; its check runs once the event is done
    bool m_centred = false;
    kolven::CommPortSettings m_earlier;                 // as loaded: what Cancel keeps
    std::optional<kolven::CommSettingsBackup> m_backup; // the files before the first Save that failed to open
    bool m_openFailed = false;                          // the last Save's port could not be opened

    QGroupBox* fraCommPort;
    QLineEdit* txtCommPort;
    QWidget* updCommPort;
    QToolButton* m_updUp;
    QToolButton* m_updDown;
    QLabel* lblPortDevice;
    QLabel* lblPortDeviceState;
    QLabel* lblOpenFailed;
    QGroupBox* fraPortSpeed;
    std::array<QRadioButton*, 2> optPortSpeed{};
    QGroupBox* fraDevices;
    QTreeWidget* lstDevices;
    QLabel* lblNoDevices;
    QPushButton* cmdRefresh;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
};
