#include "LinkThreadFaultRows.h"
#include "QtTestMain.h"

// The window on its link thread with the faults meeting an entry field's write.
class LinkThreadEntryFaultMatrix final : public kolven::test::LinkThreadFaultRows {
    Q_OBJECT
public:
    LinkThreadEntryFaultMatrix() : LinkThreadFaultRows(kolven::test::Access::EntryWrite) {}
};

KOLVEN_QTEST_MAIN(LinkThreadEntryFaultMatrix)
#include "tst_linkthreadentryfaults.moc"
