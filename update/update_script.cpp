/*
 * Builds the text of the two hand-over scripts, one for PowerShell and one for sh, and returns it
 * as bytes; nothing here runs or writes them. Both scripts follow one path: wait for the launcher
 * to exit, undo what an earlier install left behind, stage the new tree in the work folder, move
 * its files into place, then start the launcher again. The state they share lies on disk in that
 * work folder, so every change to the release folder is noted there before it is made, and the
 * folder goes last. The quoting helpers wrap each outside text on its way into a script, and the
 * journal rule is given here once in C++ and once in each script's own language.
 */
#include "update/update_script.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace vrek::launcher {

namespace {

// The last line gets its line feed too: "a" and "b" become "a\nb\n", and an empty list gives an
// empty array.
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
    return c == QLatin1Char('\'') || c == QChar(0x2018) || c == QChar(0x2019) || c == QChar(0x201A) ||
           c == QChar(0x201B);
}

// The inside of a single-quoted PowerShell string.
QString powerShellQuotedText(const QString& text)
{
    QString doubled;
    doubled.reserve(text.size());
    for (QChar c : text) {
        // The quote is doubled with the very character found, not with a plain one: it's becomes
        // it''s, and a U+2019 becomes two of U+2019. The surrounding quotes are left to the
        // caller, so the result can also sit in the middle of a longer quoted text.
        doubled += c;
        if (isPowerShellSingleQuote(c))
            doubled += c;
    }
    return doubled;
}

// The inside of a single-quoted sh word.
QString shellQuotedText(const QString& text)
{
    // A single-quoted sh word has no escape for its own quote, so each one closes the word, adds
    // an escaped quote and opens the word again: it's becomes it'\''s. The replacement works in
    // place, hence the copy of the const argument.
    QString escaped = text;
    return escaped.replace(QLatin1Char('\''), QLatin1String("'\\''"));
}

}  // namespace

QString powerShellLiteral(const QString& text)
{
    // The outer quotes are part of the result, so callers insert it bare: C:\Bob's becomes
    // 'C:\Bob''s'. Wrapping it in quotes again would end the string early.
    return QLatin1Char('\'') + powerShellQuotedText(text) + QLatin1Char('\'');
}

QString updateWorkFolderName() { return handOver::workFolder; }

QString journalEntryTarget(const QString& releaseFolder, const QString& entry)
{
    // Names that sh's find prints begin with "./", while the PowerShell script writes them without
    // it. Dropping one leading "./" lets both kinds pass through the same checks: "./game/a.txt"
    // is judged as "game/a.txt".
    const QString name = entry.startsWith(QLatin1String("./")) ? entry.mid(2) : entry;
    // The empty test comes first because an entry of just "./" is empty by now and would otherwise
    // name the release folder itself. The drive test needs two characters before it reads the
    // second, and it catches "C:\x" as well as the drive-relative "C:x"; it applies on every
    // platform.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() > 1 && name[1] == QLatin1Char(':')))
        return {};
#ifdef _WIN32
    // Windows takes both slashes as separators, so "game\..\x" has to be split at either one for
    // its ".." to show up as a part of its own.
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[\\\\/]")));
#else
    // Elsewhere a backslash is an ordinary character in a file name and must not split it.
    const QStringList parts = name.split(QLatin1Char('/'));
#endif
    // Whole parts are compared, so "a..b" passes while "game/../x" is refused.
    if (parts.contains(QLatin1String("..")))
        return {};
    QString path = releaseFolder;
    // Only the folders before the last part are looked at: "game/data/a.txt" tests game and then
    // game/data, and a name without a slash tests nothing. A link on the way would take the
    // restore out of the release folder. A folder that does not exist is no link and passes.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        const QFileInfo step(path);
        if (step.isSymLink() || step.isJunction())
            return {};
    }
    // The entry need not exist, and its own separators are kept. Callers must check for an empty
    // result before they use it as a path.
    return releaseFolder + QLatin1Char('/') + name;
}

// Between the quotes sh leaves $, backticks and backslashes as they are, so a path may hold them
// and still arrive as one word.
QString shellLiteral(const QString& text) { return QLatin1Char('\'') + shellQuotedText(text) + QLatin1Char('\''); }

QString expandArchiveCommand(const QString& archive, const QString& folder)
{
    // Both texts go into one arg call, which fills the places in a single pass; with chained
    // calls, an archive path that holds "%2" would have the folder pasted into it. -LiteralPath
    // keeps brackets in the archive's path from being read as wildcards, and -Force overwrites
    // files already in the folder.
    return QStringLiteral("Expand-Archive -LiteralPath %1 -DestinationPath %2 -Force")
        .arg(powerShellLiteral(archive), powerShellLiteral(folder));
}

QString listArchiveCommand(const QString& archive)
{
    // FullName is the name as the archive stores it, so entries can be judged before anything is
    // unpacked. The finally block closes the archive even when the listing fails, so that the file
    // is not left open. Add-Type is needed because Windows PowerShell does not load this assembly
    // by itself.
    return QStringLiteral(
               "Add-Type -AssemblyName System.IO.Compression.FileSystem; $z = "
               "[IO.Compression.ZipFile]::OpenRead(%1); try { $z.Entries | ForEach-Object "
               "{ $_.FullName } } finally { $z.Dispose() }")
        .arg(powerShellLiteral(archive));
}

namespace {

// The same journal and the same rule as update.sh and the start-up restore: an entry that
// is absolute, holds "..", or has a link on its way is skipped; a linked work folder or
// old-files folder is left alone.
QStringList ps1RestoreFunction()
{
    // Relies on Say, $rel, $work, $old and $added, which the caller's first lines set. Saved files
    // go back first; each is moved out of $old, so a second run continues with what is left. Added
    // entries are then removed in descending order, which puts "game\a.txt" before "game" and
    // empties a folder before its own turn. A refused entry is logged and passed over, whereas an
    // error that is thrown ends in $false. The work folder is deleted last, so such a failure
    // keeps the journal for another try.
    return {
        QStringLiteral("function IsLink($p) { (Test-Path -LiteralPath $p) -and ((Get-Item -LiteralPath $p -Force)"
                       ".Attributes -band [IO.FileAttributes]::ReparsePoint) }"),
        QStringLiteral("function Target($f) {"),
        QStringLiteral("  if ($f.StartsWith('./') -or $f.StartsWith('.\\')) { $f = $f.Substring(2) }"),
        QStringLiteral("  $parts = @($f -split '[\\\\/]')"),
        QStringLiteral("  if ($f -eq '' -or [IO.Path]::IsPathRooted($f) -or $f.Contains(':') -or $parts -contains "
                       "'..') { Say \"skipped a journal entry outside ${rel}: $f\"; return $null }"),
        QStringLiteral("  $p = $rel; for ($k = 0; $k -lt $parts.Count - 1; $k++) { $p = Join-Path $p $parts[$k]"),
        QStringLiteral("    if (IsLink $p) { Say \"skipped a journal entry outside ${rel}: $f\"; return $null } }"),
        QStringLiteral("  return (Join-Path $rel $f)"),
        QStringLiteral("}"),
        QStringLiteral("function Restore {"),
        QStringLiteral("  if (IsLink $work) { Say \"left $work alone: it is a link\"; return $false }"),
        QStringLiteral("  try {"),
        QStringLiteral("    if (IsLink $old) { Say \"left $old alone: it is a link\" }"),
        QStringLiteral("    elseif (Test-Path -LiteralPath $old) { foreach ($e in @(Get-ChildItem -LiteralPath $old "
                       "-Recurse -Force -File)) {"),
        QStringLiteral("      $t = Target $e.FullName.Substring($old.Length + 1); if ($null -eq $t) { continue }"),
        QStringLiteral("      if (Test-Path -LiteralPath $t -PathType Container) { throw \"cannot put back $t\" }"),
        QStringLiteral("      if (Test-Path -LiteralPath $t) { Remove-Item -LiteralPath $t -Force -ErrorAction Stop }"),
        QStringLiteral("      Move-Item -LiteralPath $e.FullName -Destination $t -ErrorAction Stop } }"),
        QStringLiteral("    if (Test-Path -LiteralPath $added) { foreach ($f in @(Get-Content -LiteralPath $added | "
                       "Sort-Object -Descending)) {"),
        QStringLiteral("      $t = Target $f; if ($null -eq $t) { continue }"),
        QStringLiteral("      if (Test-Path -LiteralPath $t -PathType Container) { Remove-Item -LiteralPath $t "
                       "-ErrorAction SilentlyContinue }"),
        QStringLiteral(
            "      elseif (Test-Path -LiteralPath $t) { Remove-Item -LiteralPath $t -Force -ErrorAction Stop } } }"),
        QStringLiteral("    Remove-Item -LiteralPath $work -Recurse -Force -ErrorAction Stop; return $true"),
        QStringLiteral("  } catch { return $false }"),
        QStringLiteral("}"),
    };
}

// Staged beside the release folder's files, then each file takes its place by a move,
// its predecessor saved in the journal first.
QStringList ps1InstallFunction()
{
    // Sorting by full name puts a folder before its contents, so "game" exists when "game\a.txt"
    // is moved in. A new name is added to the list before it is created: an interruption in
    // between leaves an entry for something that is not there, which Restore passes over. The old
    // file is copied to $part and only then moved into $old, so that $old holds no half-copied
    // file, and the original stays in place until the new one is moved over it. A file where a
    // folder is due, or the reverse, throws; the result is then $false and the caller restores.
    return {
        QStringLiteral("function Install {"),
        QStringLiteral("  try {"),
        QStringLiteral(
            "    foreach ($e in @(Get-ChildItem -LiteralPath $stage -Recurse -Force | Sort-Object FullName)) {"),
        QStringLiteral("      $p = $e.FullName.Substring($stage.Length + 1); $t = Join-Path $rel $p"),
        QStringLiteral("      if ($e.PSIsContainer) {"),
        QStringLiteral("        if (Test-Path -LiteralPath $t -PathType Container) { continue }"),
        QStringLiteral("        if (Test-Path -LiteralPath $t) { throw \"cannot replace $p\" }"),
        QStringLiteral("        Add-Content -LiteralPath $added -Value $p -ErrorAction Stop"),
        QStringLiteral("        New-Item -ItemType Directory -Path $t -ErrorAction Stop | Out-Null; continue }"),
        QStringLiteral("      if (Test-Path -LiteralPath $t -PathType Container) { throw \"cannot replace $p\" }"),
        QStringLiteral("      if (Test-Path -LiteralPath $t) { $b = Join-Path $old $p"),
        QStringLiteral(
            "        New-Item -ItemType Directory -Path (Split-Path -Parent $b) -Force -ErrorAction Stop | Out-Null"),
        QStringLiteral("        Copy-Item -LiteralPath $t -Destination $part -Force -ErrorAction Stop"),
        QStringLiteral("        Move-Item -LiteralPath $part -Destination $b -Force -ErrorAction Stop"),
        QStringLiteral("      } else { Add-Content -LiteralPath $added -Value $p -ErrorAction Stop }"),
        QStringLiteral("      Move-Item -LiteralPath $e.FullName -Destination $t -Force -ErrorAction Stop"),
        QStringLiteral("    }"),
        QStringLiteral("    return $true"),
        QStringLiteral("  } catch { Say \"$_\"; return $false }"),
        QStringLiteral("}"),
    };
}

}  // namespace

// All or nothing, as update.sh: the new tree is checked, staged, put in place file by file,
// and every replaced file goes back when any step fails.
QByteArray buildUpdatePs1(const UpdateScriptInputs& in)
{
    const QString pid = QString::number(in.launcherPid);
    // The log path and Say come first because all later steps report through them. Wait-Process
    // throws both when the launcher has already gone and when 120 seconds have passed; the empty
    // catch takes either, so the script goes on in both cases.
    QStringList lines = {
        QStringLiteral("$log = %1").arg(powerShellLiteral(in.logPath)),
        QStringLiteral("function Say($t) { Add-Content -LiteralPath $log -Value ((Get-Date -Format s) + ' ' + $t) }"),
        QStringLiteral("$new = %1; $rel = %2; $work = Join-Path $rel '%3'")
            .arg(powerShellLiteral(in.newRoot), powerShellLiteral(in.releaseFolder), handOver::workFolder),
        QStringLiteral("$journal = Join-Path $work '%1'; $old = Join-Path $work '%2'; $added = Join-Path $work '%3'; "
                       "$committed = Join-Path $work '%4'; $stage = Join-Path $work '%5'; $part = Join-Path $work '%6'")
            .arg(handOver::journal, handOver::oldFiles, handOver::added, handOver::committed, handOver::stage,
                 handOver::part),
        QStringLiteral("Say 'waiting for the launcher (%1) to close'").arg(pid),
        QStringLiteral("try { Wait-Process -Id %1 -Timeout 120 -ErrorAction Stop } catch { }").arg(pid),
    };
    // PowerShell runs the script from top to bottom, so both functions must be defined before the
    // steps below call them.
    lines << ps1RestoreFunction() << ps1InstallFunction();
    // $state picks the ending. It stays 'skip' when an old install cannot be undone or the new
    // tree lacks the launcher or its game folder, or brings a work folder of its own; 'copy' means
    // that no attempt has worked yet, and 'staged' that Install may run. Robocopy reports success
    // with codes below 8, so 1 moves on and 8 waits a second and tries again, up to 30 times. Each
    // elseif runs Restore only after Install has returned $false. $again is emptied only after an
    // install; splatted, it then adds no argument to the start. The last two lines run for every
    // ending.
    lines << QStringList{
        QStringLiteral("$state = 'skip'; $again = @{ArgumentList = '--no-update'}"),
        QStringLiteral(
            "if ((Test-Path -LiteralPath $work) -and -not (Restore)) { Say 'an earlier update could not be undone' }"),
        QStringLiteral("elseif (-not (Test-Path -LiteralPath (Join-Path $new %1) -PathType Leaf) -or -not (Test-Path "
                       "-LiteralPath (Join-Path $new 'game') -PathType Container) -or (Test-Path -LiteralPath "
                       "(Join-Path $new '%2'))) { Say 'the new release is not complete' }")
            .arg(powerShellLiteral(launcherInRelease(in)), handOver::workFolder),
        QStringLiteral("else { $state = 'copy'"),
        QStringLiteral("  for ($i = 0; $i -lt 30 -and $state -eq 'copy'; $i++) {"),
        QStringLiteral("    Remove-Item -LiteralPath $work -Recurse -Force -ErrorAction SilentlyContinue"),
        QStringLiteral("    New-Item -ItemType Directory -Path $stage -Force | Out-Null; "
                       "Set-Content -LiteralPath $journal -Value $PID"),
        QStringLiteral("    & robocopy $new $stage /E /R:2 /W:1 /NP /NFL /NDL /NJH /NJS | Out-Null"),
        QStringLiteral("    if ($LASTEXITCODE -lt 8) { $state = 'staged' } else { Say \"copy attempt $i failed "
                       "(robocopy $LASTEXITCODE)\"; Start-Sleep -Seconds 1 }"),
        QStringLiteral("  } }"),
        QStringLiteral("if ($state -eq 'staged' -and (Install)) { Set-Content -LiteralPath $committed "
                       "-Value ''; Say 'installed %1'; $again = @{}; Remove-Item -LiteralPath $work "
                       "-Recurse -Force -ErrorAction SilentlyContinue }")
            .arg(powerShellQuotedText(in.tag)),
        QStringLiteral("elseif ($state -eq 'staged' -and (Restore)) { Say 'restored the files already replaced; the "
                       "launcher keeps its version' }"),
        QStringLiteral("elseif ($state -eq 'staged') { Say 'the old files could not all be put back; the next start "
                       "finishes that' }"),
        QStringLiteral("elseif ($state -eq 'copy') { Remove-Item -LiteralPath $work -Recurse -Force -ErrorAction "
                       "SilentlyContinue; Say 'the copy did not go through; the launcher keeps its version' }"),
        QStringLiteral("Remove-Item -LiteralPath %1 -Recurse -Force -ErrorAction SilentlyContinue")
            .arg(powerShellLiteral(in.updateFolder)),
        QStringLiteral("Start-Process -FilePath %1 @again").arg(powerShellLiteral(in.launcherPath)),
    };
    // Windows PowerShell reads a script without a byte-order mark in the system's legacy code
    // page, which would garble paths and tags with characters outside ASCII.
    return QByteArray("\xEF\xBB\xBF") + joinLines(lines);
}

// Gives the name to look for in the new tree: release folder /opt/rel with launcher
// /opt/rel/bin/run gives bin/run. A launcher outside the release folder gives its bare file name.
// Both scripts test for this file before they stage anything.
QString launcherInRelease(const UpdateScriptInputs& in)
{
    const QString& release = in.releaseFolder;
    // The character after the prefix must be a separator, or /opt/rel2/run would count as lying
    // inside /opt/rel. The size test comes first: it keeps that index in range and makes sure that
    // something follows the separator. The comparison is case-sensitive.
    const bool inside =
        in.launcherPath.size() > release.size() + 1 && in.launcherPath.startsWith(release) &&
        (in.launcherPath[release.size()] == QLatin1Char('/') || in.launcherPath[release.size()] == QLatin1Char('\\'));
    return inside ? in.launcherPath.mid(release.size() + 1) : QFileInfo(in.launcherPath).fileName();
}

namespace {

// Puts back what an interrupted or failed install changed, from the journal in $work:
// "old" mirrors every replaced file, "added" lists, one a line, what was new. The journal
// is a file anyone with the folder's rights can edit, so the start-up restore's rule holds
// here too: an entry that is empty, absolute, holds ".." or has a link on its way is
// skipped, and a linked work folder or old-files folder is never walked.
QStringList shRestoreFunction()
{
    return {
        QStringLiteral("target() {"),
        QStringLiteral("  f=${1#./}; t=\"$rel/$f\"; p=$rel; r=$f"),
        QStringLiteral("  case \"$f\" in ''|/*) r=; t=;; esac; case \"/$f/\" in */../*) r=; t=;; esac"),
        QStringLiteral("  while [ -n \"$r\" ]; do case $r in */*) ;; *) break;; esac"),
        QStringLiteral("    p=\"$p/${r%%/*}\"; r=${r#*/}; if [ -L \"$p\" ]; then t=; break; fi; done"),
        QStringLiteral("  [ -n \"$t\" ] || say \"skipped a journal entry outside $rel: $f\"; [ -n \"$t\" ]"),
        QStringLiteral("}"),
        QStringLiteral("restore() {"),
        QStringLiteral("  if [ -L \"$work\" ]; then say \"left $work alone: it is a link\"; return 1; fi"),
        QStringLiteral("  if [ -L \"$old\" ]; then say \"left $old alone: it is a link\""),
        QStringLiteral("  elif [ -d \"$old\" ]; then (cd \"$old\" && find . ! -type d) | while IFS= read -r e; do"),
        QStringLiteral("    target \"$e\" || continue; if [ -d \"$t\" ] && [ ! -L \"$t\" ]; then exit 1; fi"),
        QStringLiteral("    mv -fT \"$old/$e\" \"$t\" || exit 1; done || return 1; fi"),
        QStringLiteral("  if [ -f \"$added\" ]; then sort -r \"$added\" | while IFS= read -r e; do"),
        QStringLiteral("    target \"$e\" || continue"),
        QStringLiteral("    if [ -d \"$t\" ] && [ ! -L \"$t\" ]; then rmdir \"$t\"; else rm -f \"$t\"; fi"),
        QStringLiteral("  done; fi"),
        QStringLiteral("  rm -rf \"$work\""),
        QStringLiteral("}"),
    };
}

// The new tree is copied beside the release folder's files first (same file system), then
// each file takes its place by a rename, its predecessor saved in the journal before.
QStringList shInstallSteps()
{
    return {
        QStringLiteral("install() {"),
        QStringLiteral("  cd \"$stage\" || return 1"),
        QStringLiteral("  find . -mindepth 1 -type d | sort > \"$dirs\" && find . ! -type d | sort > "
                       "\"$files\" || return 1"),
        QStringLiteral("  while IFS= read -r d; do"),
        QStringLiteral("    if [ -d \"$rel/$d\" ] && [ ! -L \"$rel/$d\" ]; then continue; fi"),
        QStringLiteral("    if [ -e \"$rel/$d\" ] || [ -L \"$rel/$d\" ]; then say \"cannot replace $d\"; return 1; fi"),
        QStringLiteral("    printf '%s\\n' \"$d\" >> \"$added\" && mkdir \"$rel/$d\" || { say \"cannot create "
                       "$d\"; return 1; }"),
        QStringLiteral("  done < \"$dirs\""),
        QStringLiteral("  while IFS= read -r f; do"),
        QStringLiteral(
            "    if [ -d \"$rel/$f\" ] && [ ! -L \"$rel/$f\" ]; then say \"cannot replace $f\"; return 1; fi"),
        QStringLiteral("    if [ -e \"$rel/$f\" ] || [ -L \"$rel/$f\" ]; then"),
        QStringLiteral("      mkdir -p \"$old/${f%/*}\" && cp -a \"$rel/$f\" \"$part\" && mv -fT "
                       "\"$part\" \"$old/$f\" || { say \"cannot keep $f\"; return 1; }"),
        QStringLiteral("    else printf '%s\\n' \"$f\" >> \"$added\" || return 1; fi"),
        QStringLiteral("    mv -fT \"$stage/$f\" \"$rel/$f\" || { say \"cannot replace $f\"; return 1; }"),
        QStringLiteral("  done < \"$files\""),
        QStringLiteral("}"),
    };
}

}  // namespace

// Every outside text enters as a whole single-quoted word; the tag sits inside the
// quoted text of the "installed" line, so it is escaped the same way without its own quotes.
// All or nothing: a failure at any point, or an interruption finished by the launcher's
// next start, puts every replaced file back.
QByteArray buildUpdateSh(const UpdateScriptInputs& in)
{
    const QString pid = QString::number(in.launcherPid);
    // All paths are set here because the functions below read them as globals. LC_ALL=C makes sort
    // compare bytes, so the order in which folders are made and removed does not depend on the
    // user's language. kill -0 sends no signal and only tells whether the process can still be
    // signalled.
    QStringList lines = {
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("log=%1").arg(shellLiteral(in.logPath)),
        QStringLiteral("say() { printf '%s %s\\n' \"$(date +%Y-%m-%dT%H:%M:%S)\" \"$1\" >> \"$log\"; }"),
        QStringLiteral("new=%1; rel=%2; work=\"$rel/%3\"; LC_ALL=C; export LC_ALL")
            .arg(shellLiteral(in.newRoot), shellLiteral(in.releaseFolder), handOver::workFolder),
        QStringLiteral("journal=\"$work/%1\"; old=\"$work/%2\"; added=\"$work/%3\"; committed=\"$work/%4\"; "
                       "stage=\"$work/%5\"; part=\"$work/%6\"; dirs=\"$work/%7\"; files=\"$work/%8\"")
            .arg(handOver::journal, handOver::oldFiles, handOver::added, handOver::committed, handOver::stage,
                 handOver::part, handOver::dirList, handOver::fileList),
        QStringLiteral("say 'waiting for the launcher (%1) to close'").arg(pid),
        // 600 polls of 0.2 s: up to 120 s, without a second's delay after the exit.
        QStringLiteral("n=0; while [ $n -lt 600 ] && kill -0 %1 2>/dev/null; do sleep 0.2; n=$((n+1)); done").arg(pid),
    };
    // sh must have read both functions before the steps that call them, and they in turn use say
    // and the paths set above.
    lines << shRestoreFunction() << shInstallSteps();
    // Names with control characters are refused because the lists hold one name a line, and a line
    // feed would split one name into two. $? covers the whole chain, so a failed rm or mkdir
    // counts as a failed attempt, just like cp. Install runs in parentheses to keep its cd into
    // the stage away from the rest of the script. The committed mark is written before the work
    // folder is removed, so an interruption between the two leaves the mark behind. $again stays
    // unquoted so that, when empty, it adds no argument; the final & lets the script end while the
    // launcher runs.
    lines << QStringList{
        // Only the new version looks for updates at once: the old one would fetch the same
        // release and fail the same way at every start it makes.
        QStringLiteral("state=skip; again=--no-update"),
        QStringLiteral("if [ -d \"$work\" ] && ! restore; then say 'an earlier update could not be undone'"),
        QStringLiteral("elif [ ! -f \"$new\"/%1 ] || [ ! -d \"$new/game\" ] || [ -e \"$new/%2\" ] || [ -n \"$(find "
                       "\"$new\" -name '*[[:cntrl:]]*')\" ]; then say 'the new release is not complete'")
            .arg(shellLiteral(launcherInRelease(in)), handOver::workFolder),
        QStringLiteral("else state=copy; i=0; while [ $i -lt 30 ] && [ $state = copy ]; do"),
        QStringLiteral("  rm -rf \"$work\" && mkdir -p \"$stage\" && echo $$ > \"$journal\" && cp -a "
                       "\"$new/.\" \"$stage/\" 2>/dev/null; code=$?"),
        QStringLiteral("  if [ $code -eq 0 ]; then state=staged; else say \"copy attempt $i failed (cp $code)\"; sleep "
                       "1; fi; i=$((i+1))"),
        QStringLiteral("done; fi"),
        QStringLiteral("if [ $state = staged ] && ( install ); then : > \"$committed\"; say 'installed %1'; rm "
                       "-rf \"$work\"; again=")
            .arg(shellQuotedText(in.tag)),
        QStringLiteral("elif [ $state = staged ] && restore; then say 'restored the files already replaced; the "
                       "launcher keeps its version'"),
        QStringLiteral("elif [ $state = staged ]; then say 'the old files could not all be put back; the next start "
                       "finishes that'"),
        QStringLiteral("elif [ $state = copy ]; then rm -rf \"$work\"; say 'the copy did not go through; the launcher "
                       "keeps its version'; fi"),
        QStringLiteral("rm -rf %1").arg(shellLiteral(in.updateFolder)),
        QStringLiteral("%1 $again </dev/null >/dev/null 2>&1 &").arg(shellLiteral(in.launcherPath)),
    };
    // No byte-order mark here: "#!" has to be the very first bytes for the system to recognise the
    // interpreter line.
    return joinLines(lines);
}

}  // namespace vrek::launcher
