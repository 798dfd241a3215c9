/*
 * Checks that WrappedLabel reports the same heights and minimum size as a plain QLabel with the
 * same text and settings. One test asks a label for its sizes, changes one property and asks
 * again, so a height kept from before the change would differ from the QLabel's. The other asks
 * for a run of widths twice over.
 */
#include "ui/widgets/wrapped_label.h"

#include <QFont>
#include <QTest>

using namespace vrek::launcher;

namespace {

const QString kShort = QStringLiteral("One line.");
const QString kLong = QStringLiteral(
    "A text long enough to break over several lines when the label is narrow, "
    "and again, and again, so that its height depends on the width.");

}  // namespace

// The remembered heights must never outlive a change that moves the line breaks: each
// change is made after the height was asked once, and the answer must match a fresh label.
class TestWrappedLabel : public QObject {
    Q_OBJECT

private slots:
    void heightFollowsEveryChange_data()
    {
        // The number picks a case of the switch in heightFollowsEveryChange(). A row without its
        // case would change nothing and fail the last check there.
        QTest::addColumn<int>("change");
        QTest::newRow("text") << 0;
        QTest::newRow("font") << 1;
        QTest::newRow("margins") << 2;
        QTest::newRow("indent") << 3;
        QTest::newRow("word wrap off") << 4;
    }

    void heightFollowsEveryChange()
    {
        QFETCH(int, change);
        // Takes the base class, so one lambda changes both labels. These QLabel setters are not
        // virtual, so hiding them in WrappedLabel would not be enough to notice the change.
        auto apply = [change](QLabel& label) {
            QFont big = label.font();
            big.setPointSize(big.pointSize() * 2);
            switch (change) {
            case 0:
                label.setText(kShort);
                break;
            case 1:
                label.setFont(big);
                break;
            case 2:
                label.setContentsMargins(30, 10, 30, 10);
                break;
            case 3:
                label.setIndent(80);
                break;
            case 4:
                label.setWordWrap(false);
                break;
            }
        };
        WrappedLabel cached(kLong);
        cached.setWordWrap(true);
        const int before = cached.heightForWidth(200);
        const QSize minimumBefore = cached.minimumSizeHint();
        QCOMPARE(cached.heightForWidth(200), before);
        apply(cached);

        QLabel fresh(kLong);
        fresh.setWordWrap(true);
        apply(fresh);
        QCOMPARE(cached.heightForWidth(200), fresh.heightForWidth(200));
        QCOMPARE(cached.heightForWidth(400), fresh.heightForWidth(400));
        QCOMPARE(cached.minimumSizeHint(), fresh.minimumSizeHint());
        // Without a visible difference a stale height would pass the comparisons above, so a row
        // must move the height or the minimum size.
        QVERIFY(cached.heightForWidth(200) != before || cached.minimumSizeHint() != minimumBefore);
    }

    // More widths than it remembers: every answer stays that of QLabel.
    void manyWidthsStayExact()
    {
        WrappedLabel cached(kLong);
        cached.setWordWrap(true);
        QLabel fresh(kLong);
        fresh.setWordWrap(true);
        // The widths run 80, 130, up to 480, nine in all. The second round asks again for widths
        // that others have followed since.
        for (int round = 0; round < 2; ++round)
            for (int width = 80; width <= 480; width += 50)
                QCOMPARE(cached.heightForWidth(width), fresh.heightForWidth(width));
    }
};

QTEST_MAIN(TestWrappedLabel)
#include "wrapped_label_test.moc"
