// Longer words hold: under a pseudo-translation (every text about 40% longer, with accented
// letters and a marker at each end) and under German, every page, the setup flow and the
// sheets show each label and button whole at the window's smallest and its usual size. A
// text wraps, fits, or elides with the whole of it as its tool tip; none is cut.
#include "ui_fixture.h"

#include "app/launcher_app.h"
#include "description/language.h"
#include "ui/main_window.h"
#include "ui/pages/about_page.h"
#include "ui/theme/apply_theme.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/flat_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTranslator>

using namespace vrek::launcher;
using vrek::test::UiFixture;

namespace {

// Accents on the vowels and a tail of fillers, outside placeholders, mnemonics and tags, so
// that "%1", "%n", "&Play" and "<b>" still work; "⟦…⟧" shows where a text was cut.
class PseudoTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }

    QString translate(const char*, const char* source, const char*, int) const override
    {
        const QString text = QString::fromUtf8(source);
        if (text.trimmed().isEmpty())
            return {};
        static const QString plain = QStringLiteral("aeiouAEIOUy");
        static const QString accented = QStringLiteral("áéíöüÁÉÍÖÜý");
        QString out;
        bool inTag = false;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('<'))
                inTag = true;
            if (c == QLatin1Char('>'))
                inTag = false;
            if (c == QLatin1Char('%') && i + 1 < text.size()) {
                out += c;
                out += text.at(++i);
                continue;
            }
            const int at = inTag ? -1 : plain.indexOf(c);
            out += at < 0 ? c : accented.at(at);
        }
        const int extra = qMax(2, int(text.size() * 0.4));
        QString tail;
        for (int i = 0; i < extra; ++i)
            tail += (i % 4 == 3) ? QChar(u' ') : QChar(u'ẍ');
        return QStringLiteral("⟦") + out + QLatin1Char(' ') + tail.trimmed() + QStringLiteral("⟧");
    }
};

QString describe(const QWidget* widget, const QString& text)
{
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), text.left(80));
}

bool elidesWithToolTip(const QLabel* label)
{
    return qobject_cast<const ElidedLabel*>(label) != nullptr ||
           (!label->toolTip().isEmpty() && label->toolTip() == label->text());
}

// Every shown label and button of `root` has the room its text needs. Returns the faults;
// `walked` counts the texts looked at, `unmarked` collects those no translator touched.
QStringList clippedTexts(QWidget* root, int& walked, QStringList& unmarked)
{
    QStringList faults;
    const auto seen = [&](const QWidget* widget, const QString& text) {
        ++walked;
        if (!text.contains(QStringLiteral("⟦")))
            unmarked << describe(widget, text);
    };
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root->window()) || widget->width() <= 0)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty())
                continue;
            seen(label, label->text());
            if (elidesWithToolTip(label))
                continue;
            const QSize needed = label->sizeHint();
            const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height() + 1
                                                : needed.width() <= label->width() + 1;
            if (!fits)
                faults << QStringLiteral("%1 needs %2x%3, has %4x%5")
                              .arg(describe(label, label->text()))
                              .arg(label->wordWrap() ? label->width() : needed.width())
                              .arg(label->wordWrap() ? label->heightForWidth(label->width()) : needed.height())
                              .arg(label->width())
                              .arg(label->height());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty() || widget->inherits("QScrollBar"))
                continue;
            seen(button, button->text());
            const QSize needed = button->sizeHint();
            if (needed.width() > button->width() + 1)
                faults << QStringLiteral("%1 needs %2 wide, has %3")
                              .arg(describe(button, button->text()))
                              .arg(needed.width())
                              .arg(button->width());
        }
    }
    return faults;
}

// No scroll area of the window scrolls sideways: longer words never push a page out to the
// right. Returns the areas that do, with what sticks out furthest.
QStringList sidewaysScrolls(MainWindow& window)
{
    QStringList faults;
    for (QScrollArea* area : window.findChildren<QScrollArea*>()) {
        if (!area->isVisibleTo(&window) || area->widget() == nullptr || area->horizontalScrollBar()->maximum() == 0)
            continue;
        QWidget* widest = nullptr;
        int right = 0;
        for (QWidget* child : area->widget()->findChildren<QWidget*>()) {
            if (!child->isVisibleTo(&window))
                continue;
            const int edge = child->mapTo(area->widget(), QPoint(child->width(), 0)).x();
            if (edge > right && child->minimumSizeHint().width() > 0) {
                right = edge;
                widest = child;
            }
        }
        faults << QStringLiteral("%1 scrolls sideways by %2 (furthest: %3, wants %4 wide)")
                      .arg(area->objectName())
                      .arg(area->horizontalScrollBar()->maximum())
                      .arg(widest ? describe(widest, widest->accessibleName()) : QStringLiteral("?"))
                      .arg(widest ? widest->minimumSizeHint().width() : 0);
    }
    return faults;
}

}  // namespace

class TextFitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyTheme(); }
    void cleanup() { installLanguage(QStringLiteral("en")); }

    void everyTextHasItsRoom_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char* language : {"pseudo", "de"}) {
            for (const QSize size : {QSize(1024, 640), QSize(1560, 960)})
                QTest::addRow("%s %dx%d", language, size.width(), size.height())
                    << QString::fromLatin1(language) << size;
        }
    }

    void everyTextHasItsRoom()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        UiFixture fx;
        fx.writeReadyDisc();
        LauncherApp& app = fx.load();
        // After the model's own language, so that the pseudo-translation is asked first.
        PseudoTranslator pseudo;
        if (language == QLatin1String("pseudo"))
            QCoreApplication::installTranslator(&pseudo);
        else
            QVERIFY(app.setLanguageChoice(language));
        MainWindow window(app);
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QStringList faults;
        QStringList unmarked;
        int walked = 0;
        const auto walk = [&](const QString& where) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            for (const QString& fault : clippedTexts(&window, walked, unmarked))
                faults << where + QStringLiteral(": ") + fault;
            for (const QString& fault : sidewaysScrolls(window))
                faults << where + QStringLiteral(": ") + fault;
        };
        for (int page = 0; page < MainWindow::PageCount; ++page) {
            window.showPage(page);
            walk(QStringLiteral("page %1").arg(page));
        }
        window.showPage(MainWindow::About);
        AboutPage* about = window.about();
        about->forget()->click();
        QTRY_VERIFY(about->forgetSheet() != nullptr && about->forgetSheet()->isVisible());
        walk(QStringLiteral("forget sheet"));
        about->forgetSheet()->close();
        window.details()->showText(QStringLiteral("details"));
        walk(QStringLiteral("details sheet"));
        window.details()->sheet()->close();

        window.showSetup(fx.root() + QStringLiteral("/korvane.iso"));
        walk(QStringLiteral("setup"));
        window.showSetup(QString());
        walk(QStringLiteral("setup without a disc"));

        QCoreApplication::removeTranslator(&pseudo);
        QVERIFY(walked > 100);
        // Names, paths and numbers are the player's data; the rest should all be marked.
        if (language == QLatin1String("pseudo"))
            for (const QString& text : QSet<QString>(unmarked.begin(), unmarked.end()))
                qInfo("not translated: %s", qPrintable(text));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TextFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "text_fit_test.moc"
