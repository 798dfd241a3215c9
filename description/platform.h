#pragma once

#include <QString>

namespace vrek::launcher {

class GameDescription;
struct SettingChoice;

// The operating system this launcher was built for: "windows", "macos" or "linux".
QString currentOsName();
// QSysInfo::currentCpuArchitecture normalised ("amd64", "x64" -> "x86_64"; "aarch64" -> "arm64").
QString currentArchName();
QString normalizeArchName(const QString& reported);

// The platform string: the key of the target that fits this computer, or empty.
QString currentTarget(const GameDescription& description);
// The same choice for any computer, so that every system's cases stay testable.
QString chooseTarget(const GameDescription& description, const QString& os, const QString& arch);

// True when a choice's platforms list is empty or names the given (default: this) system.
bool choiceOffered(const SettingChoice& choice);
bool choiceOfferedOn(const SettingChoice& choice, const QString& os);

}  // namespace vrek::launcher
