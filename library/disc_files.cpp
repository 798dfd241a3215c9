/*
 * Works out which files make up one disc, and which file stands for it. namedFiles() parses a cue
 * sheet and is used in both directions: from a sheet to its files, and from a .bin back to the
 * sheet that names it. The extension functions build the list that decides which files count as
 * disc images at all.
 */
#include "library/disc_files.h"

#include "discimage/cue_sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vrek::launcher {

namespace {

// Larger than any sheet; also the most sheets a folder is searched through for a .bin.
constexpr qint64 kMaxSheetBytes = 256 * 1024;
constexpr int kMaxSheetsBeside = 64;
const char* const kReadContainers[] = {".iso", ".cue", ".bin", ".chd", ".cso", ".zso"};

bool isSheet(const QString& path) { return path.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive); }

// The files a sheet names, resolved in its folder; false when it cannot be read or parsed.
bool namedFiles(const QString& sheetPath, QStringList& files)
{
    QFile file(sheetPath);
    // A missing file has size 0 and gets past the size check, then fails to open.
    if (file.size() > kMaxSheetBytes || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(kMaxSheetBytes);
    discimage::CueSheet sheet;
    std::string error;
    if (!discimage::parseCueSheet(std::string_view(text.constData(), std::size_t(text.size())), sheet, error))
        return false;
    // Names resolve against the sheet's folder, not the working directory; an absolute name stays
    // as it is.
    const QDir folder = QFileInfo(sheetPath).absoluteDir();
    for (const std::string& name : sheet.files)
        files.append(QDir::cleanPath(folder.absoluteFilePath(QString::fromStdString(name))));
    return true;
}

}  // namespace

QStringList discImageFiles(const QString& path)
{
    QStringList files{QDir::cleanPath(QFileInfo(path).absoluteFilePath())};
    // The result is ignored on purpose: on failure nothing has been appended, and the list holds
    // the sheet alone.
    if (isSheet(path))
        namedFiles(path, files);
    return files;
}

bool discImageComplete(const QString& path)
{
    // The list always holds at least the image itself, so a missing image is never complete. A
    // sheet that is there but cannot be parsed counts as complete.
    const QStringList files = discImageFiles(path);
    return std::all_of(files.cbegin(), files.cend(), [](const QString& file) { return QFileInfo(file).isFile(); });
}

QString discImageFor(const QString& path)
{
    const QFileInfo chosen(path);
    if (chosen.suffix().compare(QLatin1String("bin"), Qt::CaseInsensitive) != 0 || !chosen.isFile())
        return path;
    const QFileInfoList sheets = chosen.absoluteDir().entryInfoList({QStringLiteral("*.cue")}, QDir::Files, QDir::Name);
    // Sheets are tried in name order and the first one naming the file wins; an unreadable sheet
    // is passed over.
    for (qsizetype i = 0; i < sheets.size() && i < kMaxSheetsBeside; ++i) {
        QStringList files;
        if (!namedFiles(sheets[i].absoluteFilePath(), files))
            continue;
        // Compared as files, not as texts: the sheet may spell the name in another case.
        if (std::any_of(files.cbegin(), files.cend(), [&](const QString& file) { return QFileInfo(file) == chosen; }))
            return QDir::cleanPath(sheets[i].absoluteFilePath());
    }
    return path;
}

QStringList discImageExtensions(const QStringList& engineExtensions)
{
    QStringList extensions = engineExtensions;
    extensions.removeAll(QString());
    if (extensions.isEmpty())
        extensions.append(QStringLiteral(".iso"));
    for (const char* container : kReadContainers) {
        // Letter case is ignored, so an engine that lists ".ISO" keeps its spelling and gets no
        // second ".iso".
        if (!extensions.contains(QLatin1String(container), Qt::CaseInsensitive))
            extensions.append(QLatin1String(container));
    }
    return extensions;
}

QStringList discImagePatterns(const QStringList& engineExtensions)
{
    QStringList patterns;
    for (const QString& extension : discImageExtensions(engineExtensions)) {
        if (!extension.isEmpty())
            patterns.append(QLatin1Char('*') + extension);
    }
    return patterns;
}

}  // namespace vrek::launcher
