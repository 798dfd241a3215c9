/*
 * Checks the launcher's shared widgets and file helpers through what a user would notice: texts,
 * sizes, colours, placement, keys and focus. Table-driven tests pin the exact numbers for size
 * texts, button hints and sheet geometry. The sheet tests lay a SheetOverlay, directly or through
 * DetailsSheet, over a plain covered widget and then look at the panel, the log or the focused
 * widget. Tests that depend on keyboard focus first show and activate the covered window, since Qt
 * reports no focus widget without an active one.
 */
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/file_helpers.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/page_header.h"
#include "ui/widgets/sheet_overlay.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace vrek::launcher;

namespace {

// Creates the missing parent folders, so nested paths can be given directly. A QVERIFY that fails
// here marks the running test as failed but returns only from this helper; the caller carries on.
void writeBytes(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(int(size), 'k'));
}

// A content widget that asks for a given height.
QWidget* tallContent(int height)
{
    auto* widget = new QWidget;
    // An empty QWidget has no size hint of its own, so the minimum height is what makes the layout
    // ask for this much.
    widget->setMinimumHeight(height);
    return widget;
}

}  // namespace

// A slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row.
class TestWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizeTextBoundaries_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 KB";
        // KB and MB are cut off, not rounded: 1048575 / 1024 is 1023.999 and shows as 1023, so
        // "1024 KB" never appears just below the next unit.
        QTest::newRow("just under a MB") << qint64(1048575) << "1023 KB";
        QTest::newRow("one MB") << qint64(1048576) << "1 MB";
        QTest::newRow("just under a GB") << qint64(1073741823) << "1023 MB";
        QTest::newRow("one GB") << qint64(1073741824) << "1.0 GB";
        // GB keeps one decimal and is rounded: 4700000000 / 1073741824 is 4.377, shown as 4.4,
        // where cutting off would give 4.3.
        QTest::newRow("disc") << qint64(4700000000) << "4.4 GB";
    }

    void sizeTextBoundaries()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(sizeText(bytes), text);
    }

    void folderSizeCountsHiddenAndNestedFiles()
    {
        QTemporaryDir dir;
        writeBytes(dir.filePath("a.bin"), 100);
        writeBytes(dir.filePath(".hidden"), 20);
        writeBytes(dir.filePath("sub/deeper/b.bin"), 3);
        writeBytes(dir.filePath(".cache/c.bin"), 7);
        // 100 + 20 + 3 + 7. The sizes are chosen so that each set of skipped files gives a
        // different sum, which tells from the number what was missed. A folder that does not exist
        // counts as 0.
        QCOMPARE(folderSize(dir.path()), qint64(130));
        QCOMPARE(folderSize(dir.filePath("missing")), qint64(0));
    }

    void buttonSizeHints_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("large");
        QTest::addColumn<int>("extraWidth");
        QTest::addColumn<int>("height");
        // extraWidth is what the hint adds to the width of the text. Large raises the height from
        // 36 to 44 for both kinds tried in both sizes, but widens only the primary one, from 36 to
        // 52; quiet stays at 20.
        QTest::newRow("quiet") << int(FlatButton::Quiet) << false << 20 << 36;
        QTest::newRow("quiet large") << int(FlatButton::Quiet) << true << 20 << 44;
        QTest::newRow("primary") << int(FlatButton::Primary) << false << 36 << 36;
        QTest::newRow("primary large") << int(FlatButton::Primary) << true << 52 << 44;
        QTest::newRow("secondary large") << int(FlatButton::Secondary) << true << 52 << 44;
    }

    void buttonSizeHints()
    {
        QFETCH(int, kind);
        QFETCH(bool, large);
        QFETCH(int, extraWidth);
        QFETCH(int, height);
        FlatButton button(QStringLiteral("Build the game"), kind);
        button.setLarge(large);
        // Measured with the button's own font and after setLarge, so the expected width holds
        // whatever font the machine has.
        const int text = button.fontMetrics().horizontalAdvance(button.text());
        QCOMPARE(button.sizeHint(), QSize(text + extraWidth, height));
    }

    void buttonKeysClick()
    {
        FlatButton button(QStringLiteral("Play"), FlatButton::Primary);
        QCOMPARE(button.accessibleName(), QStringLiteral("Play"));
        QCOMPARE(button.focusPolicy(), Qt::StrongFocus);
        QSignalSpy clicks(&button, &FlatButton::clicked);
        // Return and the keypad's Enter are different keys in Qt, so both are tried beside Space.
        QTest::keyClick(&button, Qt::Key_Return);
        QTest::keyClick(&button, Qt::Key_Enter);
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicks.count(), 3);
        button.setEnabled(false);
        QTest::keyClick(&button, Qt::Key_Return);
        QCOMPARE(clicks.count(), 3);
    }

    void primaryButtonPaintsAccent()
    {
        const LauncherTheme& theme = LauncherTheme::instance();
        FlatButton button(QStringLiteral("Play"), FlatButton::Primary);
        button.resize(button.sizeHint());
        const QImage enabled = button.grab().toImage();
        // Halfway across and 6 pixels down lies near the top edge, away from the corners and above
        // the centred label, so the sample hits the plain fill. grab() paints the button without
        // showing it.
        QCOMPARE(enabled.pixelColor(button.width() / 2, 6), theme.color(LauncherTheme::Accent));
        button.setEnabled(false);
        const QImage disabled = button.grab().toImage();
        QCOMPARE(disabled.pixelColor(button.width() / 2, 6), theme.color(LauncherTheme::Surface));
    }

    void headerHidesEmptyText()
    {
        PageHeader bare(QStringLiteral("About"), QString());
        // isHidden asks whether the label itself was hidden. isVisible would be false for both
        // headers, since neither is ever shown.
        QVERIFY(bare.introduction()->isHidden());
        QCOMPARE(bare.introduction()->minimumHeight(), 0);
        PageHeader full(QStringLiteral("Games"), QStringLiteral("A long introduction. ").repeated(12));
        QVERIFY(!full.introduction()->isHidden());
        // Twelve repeats make about 250 characters, so the wrapped text must reserve more than one
        // line of height.
        QVERIFY(full.introduction()->minimumHeight() > full.introduction()->fontMetrics().height());
        QCOMPARE(full.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(full.title()->accessibleName(), QStringLiteral("Games"));
    }

    void sheetPlacement_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<QRect>("panel");
        // Taller than the window: clipped to 64 less and pinned 32 from the top.
        QTest::newRow("tall content") << QSize(1000, 600) << 800 << QRect(180, 32, 640, 536);
        // A panel is 640 wide unless the window leaves less: 500 - 64 = 436, with 32 on each side.
        // The zero height marks a row whose vertical place is worked out from the panel's real
        // height.
        QTest::newRow("narrow window") << QSize(500, 800) << 100 << QRect(32, 0, 436, 0);
    }

    void sheetPlacement()
    {
        QFETCH(QSize, window);
        QFETCH(int, wanted);
        QFETCH(QRect, panel);
        QWidget covered;
        covered.resize(window);
        SheetOverlay sheet(QStringLiteral("Details"), tallContent(wanted), &covered);
        covered.show();
        sheet.open();
        QVERIFY(sheet.isVisible());
        QCOMPARE(sheet.size(), window);
        const QRect placed = sheet.panelWidget()->geometry();
        QCOMPARE(placed.x(), panel.x());
        QCOMPARE(placed.width(), panel.width());
        if (panel.height() > 0) {
            QCOMPARE(placed.y(), panel.y());
            QCOMPARE(placed.height(), panel.height());
        } else {
            // Centred, but never closer than 32 to the top. In the 800 high window a panel of 200
            // would sit at 300; the limit is reached at a height of 736.
            QCOMPARE(placed.y(), qMax((window.height() - placed.height()) / 2, 32));
        }
    }

    // A wrapped text is measured at the panel's width: its size hint guesses a narrower
    // line and left empty bands above and below the forget sheet's text.
    void sheetFitsWrappedText()
    {
        QWidget covered;
        covered.resize(1120, 720);
        auto* text = new QLabel(QStringLiteral("This deletes the launcher's own folder and the logs. ").repeated(4));
        text->setWordWrap(true);
        SheetOverlay sheet(QStringLiteral("Forget"), text, &covered);
        covered.show();
        sheet.open();
        QWidget* panel = sheet.panelWidget();
        QCOMPARE(panel->height(), panel->heightForWidth(panel->width()));
        // The panel matching its own measure is not enough, as spare height could still end up
        // around the label inside it.
        QCOMPARE(text->height(), text->heightForWidth(text->width()));
    }

    void sheetFollowsCoveredResize()
    {
        QWidget covered;
        covered.resize(900, 700);
        SheetOverlay sheet(QStringLiteral("Details"), tallContent(100), &covered);
        covered.show();
        sheet.open();
        covered.resize(1200, 800);
        // Nothing processes events after the resize, so the sheet has to follow within it. The
        // panel moves from x = 130 at a width of 900 to 280 at 1200.
        QCOMPARE(sheet.size(), QSize(1200, 800));
        QCOMPARE(sheet.panelWidget()->geometry().x(), (1200 - 640) / 2);
    }

    void escapePressesCloseOfDetails()
    {
        QTemporaryDir dir;
        QWidget covered;
        covered.resize(1100, 700);
        DetailsSheet details(&covered);
        covered.show();
        QApplication::setActiveWindow(&covered);
        QVERIFY(QTest::qWaitForWindowActive(&covered));
        QVERIFY(details.isHidden());

        const QString log = dir.filePath("prepare.log");
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The last two bytes before the line break are one accented letter in UTF-8, so a log
        // decoded with another encoding would not match.
        file.write("first line\nlast line \xc3\xa9\n");
        // Closing flushes the buffered text to disk; the sheet opens the file by its path and
        // would otherwise find it incomplete.
        file.close();
        details.showFile(log);
        SheetOverlay* sheet = details.sheet();
        QVERIFY(sheet->isVisible());
        // The details sheet asks for a wider panel than the 640 of a plain sheet.
        QCOMPARE(sheet->panelWidget()->width(), 840);
        QCOMPARE(details.log()->toPlainText(), QString::fromUtf8("first line\nlast line \xc3\xa9\n"));

        // Opening the sheet must move the focus to Close. Escape is sent to that button, so the
        // test also covers the key getting from a child to the sheet.
        auto* close = qobject_cast<FlatButton*>(QApplication::focusWidget());
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("Close"));
        QSignalSpy closed(sheet, &SheetOverlay::closed);
        QTest::keyClick(close, Qt::Key_Escape);
        QVERIFY(!sheet->isVisible());
        QCOMPARE(closed.count(), 1);
    }

    void longLogOpensAtItsEnd()
    {
        QWidget covered;
        covered.resize(1100, 700);
        DetailsSheet details(&covered);
        covered.show();
        QStringList lines;
        for (int i = 0; i < 400; ++i)
            lines << QStringLiteral("[%1] line %2").arg(i, 8).arg(i);
        details.showText(lines.join(QLatin1Char('\n')));
        // The scroll range is only settled once pending layout events have run.
        QCoreApplication::processEvents();
        QScrollBar* bar = details.log()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        // A shorter text shown again in the reused sheet starts at its end too.
        details.sheet()->close();
        // Half as many lines give a smaller maximum, so the position left over from the first text
        // does not fit.
        details.showText(lines.mid(0, 200).join(QLatin1Char('\n')));
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), bar->maximum());
    }

    void tabStaysInsideAnOpenSheet()
    {
        QWidget covered;
        covered.resize(1100, 700);
        auto* layout = new QVBoxLayout(&covered);
        // The button under the sheet is where the focus would go if Tab could leave the sheet.
        auto* behind = new FlatButton(QStringLiteral("Build the game"), FlatButton::Primary, &covered);
        layout->addWidget(behind);
        DetailsSheet details(&covered);
        covered.show();
        QApplication::setActiveWindow(&covered);
        QVERIFY(QTest::qWaitForWindowActive(&covered));
        details.showText(QStringLiteral("log"));
        SheetOverlay* sheet = details.sheet();
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(sheet->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget()->metaObject()->className()));
        }
        for (int i = 0; i < 6; ++i) {
            // Qt reports Shift+Tab as the separate key Backtab, so the way back needs its own
            // pass.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        }
        sheet->close();
        // With the sheet closed the same key must reach the button again, so the trap may not
        // outlast the sheet.
        QTest::keyClick(&covered, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), behind);
    }

    void closingASheetGivesFocusBack()
    {
        QWidget covered;
        covered.resize(1100, 700);
        auto* layout = new QVBoxLayout(&covered);
        // Placed before the opener, so a sheet that merely gave the focus to the first button
        // would fail.
        layout->addWidget(new FlatButton(QStringLiteral("Other"), FlatButton::Secondary, &covered));
        auto* opener = new FlatButton(QStringLiteral("Details"), FlatButton::Secondary, &covered);
        layout->addWidget(opener);
        DetailsSheet details(&covered);
        covered.show();
        QApplication::setActiveWindow(&covered);
        QVERIFY(QTest::qWaitForWindowActive(&covered));
        // Must come before showText, which moves the focus into the sheet and has to remember
        // where it was.
        opener->setFocus();
        details.showText(QStringLiteral("log"));
        QVERIFY(details.sheet()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), opener);
    }

    // The note about the missing file takes the place of the log, and Copy takes whatever the log
    // view shows. The window is never shown, as click() works on hidden buttons too.
    void missingLogAndCopy()
    {
        QWidget covered;
        covered.resize(1100, 700);
        DetailsSheet details(&covered);
        details.showFile(QStringLiteral("/nonexistent/prepare.log"));
        QCOMPARE(details.log()->toPlainText(), QStringLiteral("(no log at /nonexistent/prepare.log)"));
        const auto buttons = details.sheet()->findChildren<FlatButton*>();
        for (FlatButton* button : buttons) {
            if (button->text() == QStringLiteral("Copy"))
                button->click();
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("(no log at /nonexistent/prepare.log)"));
    }
};

QTEST_MAIN(TestWidgets)
#include "widgets_test.moc"
