#include "LinkThreadFaultRows.h"
#include "QtTestMain.h"

// The window on its link thread with the faults meeting the status poll's reads.
class LinkThreadPollFaultMatrix final : public kolven::test::LinkThreadFaultRows {
    Q_OBJECT
public:
    LinkThreadPollFaultMatrix() : LinkThreadFaultRows(kolven::test::Access::StatusPoll) {}
};

KOLVEN_QTEST_MAIN(LinkThreadPollFaultMatrix)
#include "tst_linkthreadpollfaults.moc"
