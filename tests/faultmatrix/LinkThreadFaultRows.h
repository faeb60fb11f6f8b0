#pragma once

#include "InputProbe.h"
#include "LinkThreadWindow.h"

#include <QObject>

#include <memory>

namespace kolven::test {

// The link access the fault meets.
enum class Access {
    ViewRead,   // the Set-up view's read of W1094, its field 1
    EntryWrite, // that field edited: while a read waits on the fault, or the write meets it itself
    StatusPoll, // the status timer's read of the fault code B8176
};

// The window on its link thread (LinkThreadWindow) during a silent board, a
// recovery (Retry at the box, the board answering again), a pulled cable put
// back, going off line during the wait and closing during the wait, with the
// fault meeting one kind of access. Every row checks that the window took its
// input throughout, when the box came, the board's whole memory and how often
// the edited element was written; each has a time bound. One executable per
// access (tst_linkthread*faults.cpp), so that ctest runs them side by side.
class LinkThreadFaultRows : public QObject {
    Q_OBJECT
public:
    explicit LinkThreadFaultRows(Access access) : m_access(access) {}

private slots:
    void init();
    void cleanup();

    void silentBoard_data();
    void silentBoard();
    void pulledCable_data();
    void pulledCable();
    void offlineDuringWait_data();
    void offlineDuringWait();
    void closingDuringWait_data();
    void closingDuringWait();

private:
    // Sets `command` off at the access the rows are about; at the write itself for `atWrite`.
    void arm(const std::string& command, bool atWrite = false);
    // For the edit rows that meet the fault in a read: the field edited while that read waits.
    void editDuringWait();
    void commitEntry();
    // Lets the window run until this long after the fault was set off.
    void waitUntil(Duration intoTheWait);
    bool edits() const { return m_access == Access::EntryWrite; }
    // What field 1 shows off line: the working data set's value.
    QString offlineValue() const;
    // The board's memory as it must be with `value` in W1094 (0: as it was).
    QString expectedChanges(int value) const;
    void checkInput();
    // The board has stored `expected` writes into W1094's first byte, and no more come.
    void checkWrites(int expected);

    Access m_access;
    std::unique_ptr<LinkThreadWindow> w;
    InputProbe probe;
    Memory before{};
};

} // namespace kolven::test
