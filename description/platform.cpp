/*
 * Names the system and processor in the words the description's targets use, then picks the target
 * to run. The system is fixed when the launcher is compiled, while the processor is asked for at
 * run time.
 */
#include "description/platform.h"

#include "description/game_description.h"

#include <QSysInfo>

namespace vrek::launcher {

QString currentOsName()
{
#if defined(_WIN32)
    return QStringLiteral("windows");
#elif defined(__APPLE__)
    return QStringLiteral("macos");
#else
    // Every system other than Windows and Apple's counts as linux.
    return QStringLiteral("linux");
#endif
}

QString normalizeArchName(const QString& reported)
{
    if (reported == QLatin1String("aarch64"))
        return QStringLiteral("arm64");
    if (reported == QLatin1String("amd64") || reported == QLatin1String("x64"))
        return QStringLiteral("x86_64");
    // Names without an alias pass through, including "arm64" and "x86_64" themselves.
    return reported;
}

QString currentArchName() { return normalizeArchName(QSysInfo::currentCpuArchitecture()); }

QString chooseTarget(const GameDescription& description, const QString& os, const QString& arch)
{
    for (const GameTarget& target : description.targets) {
        if (target.os == os && target.arch == arch)
            return target.key;
    }
    // No exact fit: any build for this system beats none (it may still run emulated).
    for (const GameTarget& target : description.targets) {
        // The first match in list order wins: "riscv64" on linux, with linux-arm64 and
        // linux-x86_64 on offer, gets linux-arm64.
        if (target.os == os)
            return target.key;
    }
    return {};
}

QString currentTarget(const GameDescription& description)
{
    return chooseTarget(description, currentOsName(), currentArchName());
}

bool choiceOfferedOn(const SettingChoice& choice, const QString& os)
{
    return choice.platforms.isEmpty() || choice.platforms.contains(os);
}

bool choiceOffered(const SettingChoice& choice) { return choiceOfferedOn(choice, currentOsName()); }

}  // namespace vrek::launcher
