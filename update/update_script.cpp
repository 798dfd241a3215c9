#include "update/update_script.h"

#include <QStringList>

namespace vrek::launcher {

namespace {

QByteArray joinLines(const QStringList& lines)
{
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + '\n';
    return text;
}

// PowerShell ends a single-quoted string at any of these, the typographic ones too, and
// reads each one doubled as itself: a text quoted with ' alone could close the string.
bool isPowerShellSingleQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2018) || c == QChar(0x2019) || c == QChar(0x201A)
           || c == QChar(0x201B);
}

// The inside of a single-quoted PowerShell string.
QString powerShellQuotedText(const QString& text)
{
    QString doubled;
    doubled.reserve(text.size());
    for (QChar c : text) {
        doubled += c;
        if (isPowerShellSingleQuote(c))
            doubled += c;
    }
    return doubled;
}

// The inside of a single-quoted sh word.
QString shellQuotedText(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('\''), QLatin1String("'\\''"));
}

}  // namespace

QString powerShellLiteral(const QString& text)
{
    return QLatin1Char('\'') + powerShellQuotedText(text) + QLatin1Char('\'');
}

QString shellLiteral(const QString& text)
{
    return QLatin1Char('\'') + shellQuotedText(text) + QLatin1Char('\'');
}

QString expandArchiveCommand(const QString& archive, const QString& folder)
{
    return QStringLiteral("Expand-Archive -LiteralPath %1 -DestinationPath %2 -Force")
        .arg(powerShellLiteral(archive), powerShellLiteral(folder));
}

QString listArchiveCommand(const QString& archive)
{
    return QStringLiteral("Add-Type -AssemblyName System.IO.Compression.FileSystem; $z = "
                          "[IO.Compression.ZipFile]::OpenRead(%1); try { $z.Entries | ForEach-Object "
                          "{ $_.FullName } } finally { $z.Dispose() }")
        .arg(powerShellLiteral(archive));
}

QByteArray buildUpdatePs1(const UpdateScriptInputs& in)
{
    const QString pid = QString::number(in.launcherPid);
    const QStringList lines = {
        QStringLiteral("$log = %1").arg(powerShellLiteral(in.logPath)),
        QStringLiteral("function Say($t) { Add-Content -LiteralPath $log -Value ((Get-Date -Format s) + ' ' + $t) }"),
        QStringLiteral("Say 'waiting for the launcher (%1) to close'").arg(pid),
        QStringLiteral("try { Wait-Process -Id %1 -Timeout 120 -ErrorAction Stop } catch { }").arg(pid),
        QStringLiteral("$ok = $false"),
        QStringLiteral("for ($i = 0; $i -lt 30 -and -not $ok; $i++) {"),
        QStringLiteral("  & robocopy %1 %2 /E /R:2 /W:1 /NP /NFL /NDL /NJH /NJS | Out-Null")
            .arg(powerShellLiteral(in.newRoot), powerShellLiteral(in.releaseFolder)),
        QStringLiteral("  if ($LASTEXITCODE -lt 8) { $ok = $true } else { Say \"copy attempt $i failed "
                       "(robocopy $LASTEXITCODE)\"; Start-Sleep -Seconds 1 }"),
        QStringLiteral("}"),
        QStringLiteral("if ($ok) { Say 'installed %1' } else { Say 'the copy did not go through; the "
                       "launcher keeps its version' }").arg(powerShellQuotedText(in.tag)),
        QStringLiteral("Remove-Item -LiteralPath %1 -Recurse -Force -ErrorAction SilentlyContinue")
            .arg(powerShellLiteral(in.updateFolder)),
        QStringLiteral("Start-Process -FilePath %1").arg(powerShellLiteral(in.launcherPath)),
    };
    return QByteArray("\xEF\xBB\xBF") + joinLines(lines);
}

// Every outside text enters as a whole single-quoted word; the tag sits inside the
// quoted text of the "installed" line, so it is escaped the same way without its own quotes.
QByteArray buildUpdateSh(const UpdateScriptInputs& in)
{
    const QString pid = QString::number(in.launcherPid);
    const QStringList lines = {
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("log=%1").arg(shellLiteral(in.logPath)),
        QStringLiteral("say() { printf '%s %s\\n' \"$(date +%Y-%m-%dT%H:%M:%S)\" \"$1\" >> \"$log\"; }"),
        QStringLiteral("say 'waiting for the launcher (%1) to close'").arg(pid),
        // 600 polls of 0.2 s: up to 120 s, without a second's delay after the exit.
        QStringLiteral("n=0; while [ $n -lt 600 ] && kill -0 %1 2>/dev/null; do sleep 0.2; n=$((n+1)); done").arg(pid),
        QStringLiteral("ok=0"),
        QStringLiteral("i=0; while [ $i -lt 30 ] && [ $ok -eq 0 ]; do"),
        QStringLiteral("  cp -a %1/. %2/ 2>/dev/null; code=$?")
            .arg(shellLiteral(in.newRoot), shellLiteral(in.releaseFolder)),
        QStringLiteral("  if [ $code -eq 0 ]; then ok=1; else say \"copy attempt $i failed (cp $code)\"; sleep 1; fi; i=$((i+1))"),
        QStringLiteral("done"),
        QStringLiteral("if [ $ok -eq 1 ]; then say 'installed %1'; else say 'the copy did not go through; the "
                       "launcher keeps its version'; fi").arg(shellQuotedText(in.tag)),
        QStringLiteral("rm -rf %1").arg(shellLiteral(in.updateFolder)),
        QStringLiteral("%1 </dev/null >/dev/null 2>&1 &").arg(shellLiteral(in.launcherPath)),
    };
    return joinLines(lines);
}

}  // namespace vrek::launcher
