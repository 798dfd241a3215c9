// A child program for the process tests. Each argument is one step, run in order:
//   out:TEXT     write TEXT to standard output (\n, \r, \t, \xHH and \\ are unescaped), flush
//   err:TEXT     the same on standard error
//   sleep:MS     sleep
//   exit:N       exit with code N
//   crash        abort (ends by a signal)
//   pwd          print the working folder and a line end
//   args         print every argument after this one on its own line, then exit 0
//   ignore-term  ignore SIGTERM from now on
//   save-loop:APP  save a large launcher.json through LauncherData over and over
//                (LOCALAPPDATA chooses where); prints "ready MS" after the first save,
//                MS being how long that save took
#include "library/launcher_data.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
            continue;
        }
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return out;
}

void write(FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

[[noreturn]] void saveLoop(const QString& appDataFolder)
{
    vrek::launcher::LauncherData data(appDataFolder);
    QJsonArray games;
    for (int i = 0; i < 4000; ++i)
        games.append(QJsonObject{{QStringLiteral("path"), QStringLiteral("/discs/disc-%1.iso").arg(i)},
                                 {QStringLiteral("reason"), QString(200, QLatin1Char('x'))}});
    data.insert(QStringLiteral("games"), games);
    for (long round = 0;; ++round) {
        const auto started = std::chrono::steady_clock::now();
        data.insert(QStringLiteral("round"), static_cast<double>(round));
        if (!data.save()) {
            write(stderr, "save failed\n");
            std::exit(2);
        }
        if (round == 0) {
            const auto took =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            write(stdout, "ready " + std::to_string(took.count()) + "\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        const auto value = [&step]() { return step.substr(step.find(':') + 1); };
        if (step.rfind("out:", 0) == 0) {
            write(stdout, unescape(value()));
        } else if (step.rfind("err:", 0) == 0) {
            write(stderr, unescape(value()));
        } else if (step.rfind("sleep:", 0) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(value())));
        } else if (step.rfind("exit:", 0) == 0) {
            return std::stoi(value());
        } else if (step == "crash") {
            std::abort();
        } else if (step == "pwd") {
            char buffer[4096];
            write(stdout, std::string(getcwd(buffer, sizeof buffer) ? buffer : "?") + "\n");
        } else if (step == "args") {
            for (int j = i + 1; j < argc; ++j)
                write(stdout, std::string(argv[j]) + "\n");
            return 0;
        } else if (step == "ignore-term") {
            std::signal(SIGTERM, SIG_IGN);
        } else if (step.rfind("save-loop:", 0) == 0) {
            saveLoop(QString::fromStdString(value()));
        } else {
            write(stderr, "unknown step " + step + "\n");
            return 64;
        }
    }
    return 0;
}
