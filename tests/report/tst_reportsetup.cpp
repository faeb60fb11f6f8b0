/*
 * Opens the report options dialog and checks how its two tick boxes relate to the two global print
 * options. The dialog takes the globals over when it is built, and only Ok writes them back. It is
 * opened with show() and not run modally, so a test can click its buttons directly and look at the
 * globals right after.
 */
#include "QtTestMain.h"

#include "report/frmReportSetup.h"
#include "shell/core/AppState.h"
#include "tests/support/ModuleState.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// "Report Set-up": what it shows on opening and what each of its three buttons keeps.
class ReportSetupTest : public QObject {
    Q_OBJECT
private slots:
    // The reset leaves both options on, and the tests that set nothing themselves start from two
    // ticked boxes.
    void init() { kolven::test::resetModuleState(); }
    void cleanup() { kolven::test::resetModuleState(); }

    void opensWithTheCurrentOptions_data()
    {
        QTest::addColumn<bool>("setup");
        QTest::addColumn<bool>("shift");
        QTest::newRow("both") << true << true;
        QTest::newRow("set-up") << true << false;
        QTest::newRow("shift") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void opensWithTheCurrentOptions()
    {
        QFETCH(bool, setup);
        QFETCH(bool, shift);
        // Set before the dialog is built, since the boxes are compared with the options as they
        // stand at opening.
        gPrintSetupParams = setup;
        gPrintShiftData = shift;
        frmReportSetup dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Report Set-up"));
        QCOMPARE(dialog.fraReportOptions->title(), QStringLiteral("Report Options:"));
        QCOMPARE(dialog.chkReportOptions[0]->text(), QStringLiteral("Print Set-up Parameters"));
        QCOMPARE(dialog.chkReportOptions[1]->text(), QStringLiteral("Print Shift Data Counts"));
        QCOMPARE(dialog.chkReportOptions[0]->isChecked(), setup);
        QCOMPARE(dialog.chkReportOptions[1]->isChecked(), shift);
    }

    void fullReportTicksBothAndStaysOpen()
    {
        // Both start off, so the button has to change both boxes, and a global written too early
        // would show.
        gPrintSetupParams = false;
        gPrintShiftData = false;
        frmReportSetup dialog;
        dialog.show();
        QTest::mouseClick(dialog.cmdFullReport, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.chkReportOptions[0]->isChecked());
        QVERIFY(dialog.chkReportOptions[1]->isChecked());
        QVERIFY(!gPrintSetupParams && !gPrintShiftData); // kept only by Ok
    }

    void okKeepsWhatIsTicked()
    {
        frmReportSetup dialog;
        dialog.show();
        dialog.chkReportOptions[0]->setChecked(false);
        QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!gPrintSetupParams);
        QVERIFY(gPrintShiftData);

        frmReportSetup again; // the options live on for the next opening
        QVERIFY(!again.chkReportOptions[0]->isChecked());
        QVERIFY(again.chkReportOptions[1]->isChecked());
    }

    // A report without a section prints nothing: Ok is greyed while none is ticked.
    void okNeedsASection()
    {
        frmReportSetup dialog;
        // Shown first because isVisible() is false for a child of a hidden window, which would
        // make the hint checks meaningless.
        dialog.show();
        auto* hint = dialog.findChild<QLabel*>(QStringLiteral("lblNoSection"));
        QVERIFY(hint);
        QVERIFY(dialog.cmdOk->isEnabled());
        QVERIFY(!hint->isVisible());
        // One remaining section is enough to keep Ok enabled; only the second untick greys it.
        dialog.chkReportOptions[0]->setChecked(false);
        QVERIFY(dialog.cmdOk->isEnabled());
        dialog.chkReportOptions[1]->setChecked(false);
        QVERIFY(!dialog.cmdOk->isEnabled());
        QVERIFY(hint->isVisible());
        // Return would normally press the default button. With Ok greyed it must neither close the
        // dialog nor store two cleared options.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QVERIFY(gPrintSetupParams && gPrintShiftData);
        dialog.chkReportOptions[1]->setChecked(true);
        QVERIFY(dialog.cmdOk->isEnabled());
        QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        QVERIFY(!gPrintSetupParams);
        QVERIFY(gPrintShiftData);
    }

    void cancelChangesNothing()
    {
        frmReportSetup dialog;
        dialog.show();
        // Both boxes are made to differ from the globals, so a Cancel that stored either one would
        // fail below.
        dialog.chkReportOptions[0]->setChecked(false);
        dialog.chkReportOptions[1]->setChecked(false);
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(gPrintSetupParams);
        QVERIFY(gPrintShiftData);
    }
};

KOLVEN_QTEST_MAIN(ReportSetupTest)
#include "tst_reportsetup.moc"
