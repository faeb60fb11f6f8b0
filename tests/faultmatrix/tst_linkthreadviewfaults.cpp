#include "LinkThreadFaultRows.h"
#include "QtTestMain.h"

// The window on its link thread with the faults meeting the Set-up view's reads.
class LinkThreadViewFaultMatrix final : public kolven::test::LinkThreadFaultRows {
    Q_OBJECT
public:
    LinkThreadViewFaultMatrix() : LinkThreadFaultRows(kolven::test::Access::ViewRead) {}
};

KOLVEN_QTEST_MAIN(LinkThreadViewFaultMatrix)
#include "tst_linkthreadviewfaults.moc"
