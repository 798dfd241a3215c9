// ShippedGameRunner's copy of a shipped game folder against `cp -r` of the same folder.
//   bench_shipped_copy SHIPPED_FOLDER WORK_FOLDER [RUNS]
// Runs alternate (cp then runner, runner then cp, ...) into a fresh folder under
// WORK_FOLDER; both see the same warm source and start with nothing left to write back.
// The best and the median of each side are compared.
#include "runners/shipped_game_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using vrek::launcher::PrepareJob;
using vrek::launcher::PrepareRunner;
using vrek::launcher::ShippedGameRunner;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double timeCp(const QString& shipped, const QString& target)
{
    const auto start = Clock::now();
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-r"), shipped, target});
    cp.waitForFinished(-1);
    const double seconds = secondsSince(start);
    if (cp.exitCode() != 0)
        std::fprintf(stderr, "cp failed: %s\n", cp.readAllStandardError().constData());
    return seconds;
}

double timeRunner(const QString& shipped, const QString& target, const QString& binaryName)
{
    ShippedGameRunner runner(shipped, QString(), QStringLiteral("korvane.ini"));
    PrepareJob job;
    job.gameFolder = target;
    job.binaryName = binaryName;
    job.logPath = target + QStringLiteral(".log");
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&runner, &PrepareRunner::finished, &loop, [&] {
        ok = true;
        loop.quit();
    });
    QObject::connect(&runner, &PrepareRunner::failed, &loop, [&](const QString& message) {
        std::fprintf(stderr, "runner failed: %s\n", qPrintable(message));
        loop.quit();
    });
    const auto start = Clock::now();
    if (!runner.start(job))
        return -1;
    loop.exec();
    const double seconds = secondsSince(start);
    return ok ? seconds : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_shipped_copy SHIPPED_FOLDER WORK_FOLDER [RUNS]\n");
        return 2;
    }
    const QString shipped = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString work = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const QString binaryName = QStringLiteral("korvane");

    std::vector<double> cpTimes, runnerTimes;
    for (int i = 0; i < runs; ++i) {
        const QString cpTarget = work + QStringLiteral("/cp-%1").arg(i);
        const QString runnerTarget = work + QStringLiteral("/runner-%1").arg(i);
        // Each measurement starts from the same state: no earlier copy left, nothing dirty
        // to write back (sync also waits for the discards of removed files). Neither side
        // always goes first.
        auto settle = [&] {
            QDir(cpTarget).removeRecursively();
            QDir(runnerTarget).removeRecursively();
            ::sync();
        };
        auto measureCp = [&] {
            settle();
            cpTimes.push_back(timeCp(shipped, cpTarget));
        };
        auto measureRunner = [&] {
            settle();
            runnerTimes.push_back(timeRunner(shipped, runnerTarget, binaryName));
        };
        if (i % 2 == 0) {
            measureCp();
            measureRunner();
        } else {
            measureRunner();
            measureCp();
        }
        settle();
        std::printf("run %d: cp -r %.3f s, runner %.3f s\n", i + 1, cpTimes.back(), runnerTimes.back());
    }
    if (*std::min_element(runnerTimes.begin(), runnerTimes.end()) < 0)
        return 1;
    const double cpBest = *std::min_element(cpTimes.begin(), cpTimes.end());
    const double runnerBest = *std::min_element(runnerTimes.begin(), runnerTimes.end());
    std::printf("best:   cp -r %.3f s, runner %.3f s, ratio %.3f (goal <= 1.1)\n", cpBest, runnerBest,
                runnerBest / cpBest);
    std::printf("median: cp -r %.3f s, runner %.3f s, ratio %.3f\n", median(cpTimes), median(runnerTimes),
                median(runnerTimes) / median(cpTimes));
    return 0;
}
