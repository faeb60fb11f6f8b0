/*
 * Runs kolven::GuiPrompter with message boxes that really open, and checks both what the box shows
 * and which Answer comes back. Since ask() blocks until its box closes, a test arms answerBox()
 * first and calls the prompter second; the timer then fires inside the box's own event loop,
 * copies the box into a SeenBox and closes it. The comparisons run after the prompter has
 * returned, so they work on that copy. Only the line break test opens no box and calls
 * displayText() directly.
 */
#include "QtTestMain.h"

#include "shell/frame/GuiPrompter.h"
#include "shell/frame/modUtility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using kolven::Answer;
using kolven::Buttons;
using kolven::Icon;

// Declared to Qt's meta-type system so that the three types can be table columns, filled by
// addColumn and read back by QFETCH.
Q_DECLARE_METATYPE(kolven::Buttons)
Q_DECLARE_METATYPE(kolven::Icon)
Q_DECLARE_METATYPE(kolven::Answer)

namespace {

// Holds values and no pointer to the box, because the box is closed by the time a test looks. If
// no box was ever seen the defaults stay, and the empty title makes box() fail.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    int width = 0;
    int titleWidth = 0; // what the title needs beside the window manager's buttons
};

// Waits (bounded) for the message box to open, records it and presses `press`.
void answerBox(SeenBox& seen, QMessageBox::StandardButton press)
{
    // Timer and counter live on the heap because answerBox() returns before the box opens.
    // Whichever way the polling ends, that branch must stop the timer and free both.
    auto* timer = new QTimer;
    auto* tries = new int(0);
    timer->setInterval(10);
    // The pointers are copied into the lambda, but `seen` is a reference: the caller's SeenBox
    // must stay alive until the box has been answered, so ask() belongs in the same scope.
    QObject::connect(timer, &QTimer::timeout, [=, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // At 10 ms a tick, the 301st tick without a box gives up, after about three seconds. A
            // box that opens later than that gets no answer from here.
            if (++*tries > 300) {
                timer->stop();
                timer->deleteLater();
                delete tries;
            }
            return;
        }
        // Recorded before the press, since the click closes the box. The default button is turned
        // into its StandardButton value, so that tests can compare it without the widget.
        seen = {box->windowTitle(),
                box->text(),
                box->icon(),
                box->standardButtons(),
                box->textFormat(),
                box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton,
                box->width(),
                widthForTitle(box, box->windowTitle())};
        // NoButton stands for a box closed without choosing, as with Escape; reject() ends it
        // without a click on any button.
        if (press == QMessageBox::NoButton)
            box->reject();
        else
            box->button(press)->click();
        // Stopping here makes one call answer one box; a test with a second box would have to call
        // answerBox() again. deleteLater() is used because the timer is still delivering this very
        // signal.
        timer->stop();
        timer->deleteLater();
        delete tries;
    });
    timer->start();
}

} // namespace

// The GUI message boxes: exactly the title, text, icon and buttons asked for.
class GuiPrompterTest : public QObject {
    Q_OBJECT
private slots:
    void box_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<Icon>("icon");
        // The Qt values travel as int, and box() casts `press` back to a StandardButton. The last
        // row's NoButton makes answerBox() reject the box.
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("expectedButtons");
        QTest::addColumn<int>("expectedIcon");
        QTest::addColumn<Answer>("answer");
        QTest::newRow("ok") << Buttons::Ok << Icon::Critical << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                            << int(QMessageBox::Critical) << Answer::Ok;
        QTest::newRow("yes/no") << Buttons::YesNo << Icon::Question << int(QMessageBox::No)
                                << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Question) << Answer::No;
        QTest::newRow("yes/no/cancel") << Buttons::YesNoCancel << Icon::Exclamation << int(QMessageBox::Yes)
                                       << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                       << int(QMessageBox::Warning) << Answer::Yes;
        QTest::newRow("retry/cancel") << Buttons::RetryCancel << Icon::Critical << int(QMessageBox::Retry)
                                      << int(QMessageBox::Retry | QMessageBox::Cancel) << int(QMessageBox::Critical)
                                      << Answer::Retry;
        QTest::newRow("ok/cancel") << Buttons::OkCancel << Icon::Information << int(QMessageBox::Cancel)
                                   << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Information)
                                   << Answer::Cancel;
        QTest::newRow("abort/retry/ignore") << Buttons::AbortRetryIgnore << Icon::None << int(QMessageBox::Ignore)
                                            << int(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore)
                                            << int(QMessageBox::NoIcon) << Answer::Ignore;
        // Closing a Yes/No box without a choice must count as No, so a caller never takes a
        // dismissed question for consent.
        QTest::newRow("yes/no closed") << Buttons::YesNo << Icon::Question << int(QMessageBox::NoButton)
                                       << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Question)
                                       << Answer::No;
    }
    void box()
    {
        QFETCH(Buttons, buttons);
        QFETCH(Icon, icon);
        QFETCH(int, press);
        QFETCH(int, expectedButtons);
        QFETCH(int, expectedIcon);
        QFETCH(Answer, answer);
        kolven::GuiPrompter prompter;
        SeenBox seen;
        answerBox(seen, static_cast<QMessageBox::StandardButton>(press));
        // The text carries both things the prompter must handle: each CR LF has to become one line
        // feed, and <b> has to appear literally, which is why the format must be PlainText.
        const Answer got = prompter.ask("Data Upload", "Line one\r\n\r\nLine <b>two</b>", buttons, icon);
        QCOMPARE(got, answer);
        QCOMPARE(seen.title, QStringLiteral("Data Upload"));
        QCOMPARE(seen.text, QStringLiteral("Line one\n\nLine <b>two</b>"));
        QCOMPARE(seen.format, Qt::PlainText);
        // Compared as a whole set of flags, so an extra button fails the row just as an absent one
        // does.
        QCOMPARE(int(seen.buttons), expectedButtons);
        QCOMPARE(int(seen.icon), expectedIcon);
    }

    // Enter answers Yes unless the question asks for No as its default.
    void defaultButton_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<bool>("defaultNo");
        QTest::addColumn<int>("expected");
        QTest::newRow("yes/no") << Buttons::YesNo << false << int(QMessageBox::Yes);
        QTest::newRow("yes/no, No default") << Buttons::YesNo << true << int(QMessageBox::No);
        QTest::newRow("yes/no/cancel, No default") << Buttons::YesNoCancel << true << int(QMessageBox::No);
        // With no No button in the box, the request for No has nothing to act on and Ok stays the
        // default.
        QTest::newRow("ok, No asked for") << Buttons::Ok << true << int(QMessageBox::Ok);
    }
    void defaultButton()
    {
        QFETCH(Buttons, buttons);
        QFETCH(bool, defaultNo);
        QFETCH(int, expected);
        kolven::GuiPrompter prompter;
        SeenBox seen;
        // The answer does not matter here; the default button has been recorded before the box is
        // rejected.
        answerBox(seen, QMessageBox::NoButton);
        if (defaultNo)
            prompter.askDefaultNo("KOLVEN", "End the current shift now?", buttons, Icon::Question);
        else
            prompter.ask("KOLVEN", "End the current shift now?", buttons, Icon::Question);
        QCOMPARE(int(seen.defaultButton), expected);
    }

    // A short text under a long title: the box is wide enough for the title.
    void boxIsWideEnoughForItsTitle()
    {
        kolven::GuiPrompter prompter;
        SeenBox seen;
        answerBox(seen, QMessageBox::No);
        // The text is kept to three characters so that it cannot be what makes the box wide; the
        // title has to do that.
        prompter.askDefaultNo("WARNING - Fault Code Reset!", "Go?", Buttons::YesNoCancel, Icon::Critical);
        QVERIFY2(seen.width >= seen.titleWidth,
                 qPrintable(QStringLiteral("%1 < %2").arg(seen.width).arg(seen.titleWidth)));
    }

    void tabbedColumnsAreShownAsATable()
    {
        kolven::GuiPrompter prompter;
        SeenBox seen;
        answerBox(seen, QMessageBox::No);
        // A tab separates label from value, and two tabs in a row still make one column step: AB1
        // follows two tabs and 60 follows one. The heading has no tab, so it spans both columns.
        // Blanks become &nbsp; to keep the indentation, and <1> must be escaped now that the text
        // is shown as HTML.
        prompter.ask("Program Download - [AB1]",
                     "Head <1>:\r\n  Program Ident: \t\tAB1\r\n  Program Checksum: \t60\r\n", Buttons::YesNoCancel,
                     Icon::Question);
        QCOMPARE(seen.format, Qt::RichText);
        QVERIFY2(seen.text.contains(
                     QStringLiteral("<td colspan=\"2\" style=\"white-space:nowrap\">Head&nbsp;&lt;1&gt;:</td>")),
                 qPrintable(seen.text));
        QVERIFY(seen.text.contains(QStringLiteral(">&nbsp;&nbsp;Program&nbsp;Ident:&nbsp;</td>")));
        QVERIFY(seen.text.contains(QStringLiteral(">AB1</td>")));
        QVERIFY(seen.text.contains(QStringLiteral(">60</td>")));
        QVERIFY(!seen.text.contains(QLatin1Char('\t')));
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cr lf") << "a\r\nb"
                               << "a\nb";
        QTest::newRow("cr alone") << "Error:\rOnly Numerical Data Allowed."
                                  << "Error:\nOnly Numerical Data Allowed.";
        // The lone CR is one break and the CR LF after it is another, giving two line feeds; the
        // single LF stays as it is.
        QTest::newRow("mixed") << "a\r\r\nb\nc"
                               << "a\n\nb\nc";
        QTest::newRow("two blanks kept") << "K6290?  "
                                         << "K6290?  ";
    }
    void lineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(kolven::GuiPrompter::displayText(text.toStdString()), shown);
    }
};

KOLVEN_QTEST_MAIN(GuiPrompterTest)
#include "tst_prompter.moc"
