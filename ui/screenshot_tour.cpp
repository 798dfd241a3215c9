#include "ui/screenshot_tour.h"

#include "app/launcher_app.h"
#include "ui/main_window.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/sheet_overlay.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace vrek::launcher {

namespace {

void takeTour(MainWindow& window, const LauncherApp& app, const QString& folder)
{
    QDir().mkpath(folder);
    const char* names[] = {"games", "save-states", "settings", "about"};
    // A page may finish building right after its first paint (the setup page's settings
    // rows): painted once and settled, the picture shows it as the player sees it.
    auto shoot = [&](const QString& name) {
        QCoreApplication::processEvents();
        window.grab();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        window.saveScreenshot(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    for (int page = 0; page < MainWindow::PageCount; ++page) {
        window.showPage(page);
        shoot(QString::fromLatin1(names[page]));
    }
    window.showPage(MainWindow::Games);
    window.details()->showText(
        QStringLiteral("[    0.00] $ curl --fail --location release-index.json\n"
                       "[    1.25] unpacked compiler\n[    9.80] linked korvane\n"));
    shoot(QStringLiteral("details"));
    window.details()->sheet()->close();
    window.showSetup(QString());
    shoot(QStringLiteral("setup"));
    // The setup flow on a disc of the library shows the disc's card in its selectable form.
    window.showSetup(app.currentDisc());
    shoot(QStringLiteral("setup-disc"));
    QCoreApplication::quit();
}

}  // namespace

bool startScreenshotTourIfAsked(MainWindow& window, const LauncherApp& app, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    QTimer::singleShot(0, &window, [&window, &app, folder] { takeTour(window, app, folder); });
    return true;
}

}  // namespace vrek::launcher
