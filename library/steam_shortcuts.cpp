/*
 * Adds a shortcut for one disc to the shortcuts.vdf of each numbered Steam user under a home
 * folder, or updates the one already there. addSteamShortcut drives the work: it looks for roots,
 * users and a running Steam, checks the paths, loads every user's file, and only then starts to
 * write. For each user the quoted Exe text and the name give an id, which goes into the entry and
 * also names the pictures in the grid folder, so Exe, name and id must change together.
 */
#include "library/steam_shortcuts.h"

#include "description/bounded_read.h"
#include "description/whole_file_write.h"
#include "library/binary_vdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <optional>
#include <vector>

namespace vrek::launcher {

namespace {

const QString kFlatpakHome = QStringLiteral("/.var/app/com.valvesoftware.Steam");
const QString kShortcutsName = QStringLiteral("shortcuts.vdf");
constexpr qint64 kPidFileBytes = 64;
constexpr qint64 kCmdlineBytes = 4096;

std::array<quint32, 256> crcTable()
{
    // Each slot holds the effect of one byte value pushed through eight shift steps of the
    // reflected CRC-32 polynomial. For i = 128, seven shifts leave 1 and the eighth step turns
    // that into 0xEDB88320.
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = crcTable();
    // Starting from all ones and inverting at the end is standard CRC-32: empty input gives 0, and
    // the text 123456789 gives 0xCBF43926. Another variant would give ids that Steam does not
    // share.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Always returns false, so that a caller can store the sentence and fail in a single return
// statement; a null `error` drops the sentence.
bool refuse(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Steam hands a shortcut's command line to a shell: inside double quotes these characters
// would still be taken as commands or quoting, so a path holding one is not passed on.
bool isQuotable(const QString& path)
{
    for (const QChar c : path) {
        // The first test covers line breaks and tabs, the last one the delete character. Spaces
        // and letters outside ASCII pass, since double quotes are enough for them: "/games/My
        // Disc.iso" is accepted, "/games/$1.iso" is not.
        if (c.unicode() < 0x20 || c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('`') ||
            c == QLatin1Char('\\') || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// Escapes nothing, so a path must have passed isQuotable before its quoted form is handed to
// Steam.
QString quoted(const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); }

// One user's shortcuts.vdf as read, and what it becomes.
struct UserFile {
    QString configFolder;
    QString path;
    QByteArray oldBytes;
    bool existed = false;
    std::vector<VdfNode> entries;
};

QString damagedSentence(const QString& path)
{
    return QCoreApplication::translate(
               "SteamShortcuts",
               "Steam's list of shortcuts in %1 is damaged, so the launcher leaves it as it is and "
               "adds nothing to Steam.")
        .arg(QDir::toNativeSeparators(path));
}

// Reads and checks one user's file; a missing or empty file is a list without shortcuts.
bool readUserFile(UserFile& file, QString* error)
{
    QByteArray bytes;
    const BoundedRead outcome = readBoundedFile(file.path, bytes, kVdfMaxBytes);
    // `existed` stays false here, which later tells addSteamShortcut that there is nothing to back
    // up.
    if (outcome == BoundedRead::Missing)
        return true;
    if (outcome == BoundedRead::NotRegular || outcome == BoundedRead::TooLarge)
        return refuse(error, damagedSentence(file.path));
    if (outcome != BoundedRead::Read)
        return refuse(
            error, QCoreApplication::translate("SteamShortcuts",
                                               "The launcher cannot read Steam's list of shortcuts in %1, so it adds "
                                               "nothing to Steam.")
                       .arg(QDir::toNativeSeparators(file.path)));
    // Set before the empty check, so an empty file still counts as existing and gets its backup
    // like any other.
    file.existed = true;
    file.oldBytes = bytes;
    if (bytes.isEmpty())
        return true;
    if (!readBinaryVdf(bytes, file.entries))
        return refuse(error, damagedSentence(file.path));
    // shortcutsMap takes the first node with this name and new entries go into its children, so a
    // node of another type has to be refused here.
    for (const VdfNode& node : file.entries) {
        if (node.key.compare("shortcuts", Qt::CaseInsensitive) == 0 && node.type != VdfNode::Map)
            return refuse(error, damagedSentence(file.path));
    }
    return true;
}

VdfNode& shortcutsMap(std::vector<VdfNode>& entries)
{
    for (VdfNode& node : entries) {
        if (node.key.compare("shortcuts", Qt::CaseInsensitive) == 0)
            return node;
    }
    // The new map goes last, after whatever else the file held. The returned reference points into
    // the vector and holds only until `entries` grows again.
    entries.push_back(VdfNode::map("shortcuts"));
    return entries.back();
}

// Sets a key of the shortcut, keeping its spelling when it is there, else adds it last.
void setText(VdfNode& shortcut, const char* key, const QString& text)
{
    if (VdfNode* node = shortcut.child(key))
        node->setText(text);
    else
        shortcut.children.push_back(VdfNode::string(key, text));
}

void setInt32(VdfNode& shortcut, const char* key, qint32 number)
{
    if (VdfNode* node = shortcut.child(key))
        node->setInt32(number);
    else
        shortcut.children.push_back(VdfNode::int32(key, number));
}

// The shortcut already made for this disc: the one whose launch options name it.
VdfNode* shortcutFor(VdfNode& shortcuts, const QString& launchOptions)
{
    for (VdfNode& node : shortcuts.children) {
        if (node.type != VdfNode::Map)
            continue;
        const VdfNode* options = node.child("LaunchOptions");
        // The whole text must match. The options are built from the cleaned disc path, so
        // "/d/x/../a.iso" finds the shortcut made for "/d/a.iso"; one whose options were edited by
        // hand is not found, and a new one is added beside it.
        if (options && options->type == VdfNode::String && options->text() == launchOptions)
            return &node;
    }
    return nullptr;
}

// Shortcuts are numbered "0", "1", …; a new one goes after the highest number.
QByteArray nextShortcutKey(const VdfNode& shortcuts)
{
    // Gaps are not filled: keys "0" and "4" give "5". Keys that are not numbers are passed over,
    // and an empty list gives "0".
    qint64 next = 0;
    for (const VdfNode& node : shortcuts.children) {
        bool ok = false;
        const qint64 number = node.key.toLongLong(&ok);
        if (ok && number >= next)
            next = number + 1;
    }
    return QByteArray::number(next);
}

// The keys Steam writes for a shortcut made in its own window, in its order.
VdfNode newShortcut(const QByteArray& key)
{
    VdfNode node = VdfNode::map(key);
    // The empty texts and the zero appid hold the places of keys that addSteamShortcut sets right
    // afterwards; because the keys exist by then, setText and setInt32 change them in place and
    // the order stays.
    node.children = {
        VdfNode::int32("appid", 0),
        VdfNode::string("AppName", {}),
        VdfNode::string("Exe", {}),
        VdfNode::string("StartDir", {}),
        VdfNode::string("icon", {}),
        VdfNode::string("ShortcutPath", {}),
        VdfNode::string("LaunchOptions", {}),
        VdfNode::int32("IsHidden", 0),
        VdfNode::int32("AllowDesktopConfig", 1),
        VdfNode::int32("AllowOverlay", 1),
        VdfNode::int32("OpenVR", 0),
        VdfNode::int32("Devkit", 0),
        VdfNode::string("DevkitGameID", {}),
        VdfNode::int32("DevkitOverrideAppID", 0),
        VdfNode::int32("LastPlayTime", 0),
        VdfNode::string("FlatpakAppID", {}),
        VdfNode::map("tags"),
    };
    return node;
}

// Steam knows a shortcut by the id of its Exe and name: a second disc of the game, beside
// the first one's shortcut, is named with its file so that the two start their own discs.
QString distinctName(const VdfNode& shortcuts, const VdfNode& entry, const QString& exe, const SteamShortcut& shortcut)
{
    // Ids are compared rather than names, because the id also names the grid pictures: two entries
    // sharing one would overwrite each other's artwork.
    const quint32 id = steamShortcutAppId(exe, shortcut.appName);
    for (const VdfNode& other : shortcuts.children) {
        const VdfNode* otherExe = other.child("Exe");
        const VdfNode* otherName = other.child("AppName");
        // The entry is left out by address, so it must be an element of this very list; otherwise
        // updating a shortcut would clash with its own earlier values. With the name "Game" taken,
        // the disc "/d/b.v2.iso" gives "Game (b.v2)".
        if (&other != &entry && other.type == VdfNode::Map && otherExe && otherName &&
            steamShortcutAppId(otherExe->text(), otherName->text()) == id)
            return QStringLiteral("%1 (%2)").arg(shortcut.appName, QFileInfo(shortcut.discImage).completeBaseName());
    }
    return shortcut.appName;
}

struct GridPicture {
    QString suffix;
    // Borrowed from the caller's artwork, which has to outlive this struct.
    const QByteArray* png;
};

QString gridFolder(const QString& configFolder) { return configFolder + QStringLiteral("/grid"); }

QString writeFailure(const QString& path, const WriteFailure& failure)
{
    // A full disk gets its own advice, as the player can act on it; other failures name the path
    // and the writer's detail.
    if (failure.kind == WriteFailure::DiskFull)
        return QCoreApplication::translate(
            "SteamShortcuts",
            "There isn't enough free space to add the game to Steam. Free some space and try "
            "again.");
    return QCoreApplication::translate("SteamShortcuts",
                                       "The launcher could not write %1 (%2); that file is as it was.")
        .arg(QDir::toNativeSeparators(path), failure.detail);
}

}  // namespace

quint32 steamShortcutAppId(const QString& exe, const QString& appName)
{
    // `exe` must be the text stored in the entry, double quotes included, since leaving them out
    // changes the checksum. The top bit is forced on: 0x12345678 becomes 0x92345678.
    return crc32((exe + appName).toUtf8()) | 0x80000000u;
}

QString steamExeText(const QString& program) { return quoted(QDir::cleanPath(program)); }

QString steamStartDirText(const QString& program)
{
    // The folder ends in a slash inside the quotes: "/opt/app/run" gives "/opt/app/".
    return quoted(QFileInfo(QDir::cleanPath(program)).absolutePath() + QLatin1Char('/'));
}

QString steamLaunchOptions(const QString& discImage)
{
    return QStringLiteral("--play ") + quoted(QDir::cleanPath(discImage));
}

QStringList steamRoots(const QString& home)
{
    QStringList roots;
    for (const QString& relative : {QStringLiteral("/.steam/steam"), QStringLiteral("/.local/share/Steam"),
                                    kFlatpakHome + "/.local/share/Steam"}) {
        // The canonical path follows links and is empty for a path that does not exist, so two
        // names linked to one folder yield a single root and the same user's file is not handled
        // twice.
        const QString canonical = QFileInfo(home + relative).canonicalFilePath();
        if (!canonical.isEmpty() && QFileInfo(canonical).isDir() && !roots.contains(canonical))
            roots << canonical;
    }
    return roots;
}

QStringList steamUserConfigFolders(const QString& home)
{
    QStringList folders;
    for (const QString& root : steamRoots(home)) {
        const QDir userdata(root + QStringLiteral("/userdata"));
        // Sorted by name, so users are handled in a stable order. The config folder itself is not
        // checked for existence here.
        for (const QString& id : userdata.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            bool numeric = false;
            // 0 is the folder of nobody signed in.
            if (id.toULongLong(&numeric) > 0 && numeric)
                folders << userdata.filePath(id) + QStringLiteral("/config");
        }
    }
    return folders;
}

bool isSteamRunning(const QString& home)
{
    // The second place is the home that the Flatpak build of Steam sees.
    for (const QString& pidFile :
         {home + QStringLiteral("/.steam/steam.pid"), home + kFlatpakHome + "/.steam/steam.pid"}) {
        QByteArray text;
        if (readBoundedFile(pidFile, text, kPidFileBytes) != BoundedRead::Read)
            continue;
        bool ok = false;
        // Trimmed because a pid file commonly ends in a line break. Text that is no number, or a
        // pid of 0 or less, counts as no process.
        const qint64 pid = text.trimmed().toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        QByteArray cmdline;
        // A pid left behind by a Steam that crashed may since belong to any other program.
        if (readBoundedFile(QStringLiteral("/proc/%1/cmdline").arg(pid), cmdline, kCmdlineBytes) != BoundedRead::Read)
            continue;
        // Linux separates the arguments in cmdline with zero bytes, so the part before the first
        // one is the program.
        const QByteArray program = cmdline.left(cmdline.indexOf('\0'));
        const QString name = QFileInfo(QString::fromUtf8(program)).fileName();
        // Only the file name is tested, so "steam.sh" counts while another program that merely
        // lies in a folder called steam does not.
        if (name.contains(QLatin1String("steam"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool addSteamShortcut(const QString& home, const SteamShortcut& shortcut, QString* error, QStringList* written)
{
    if (written)
        written->clear();
    // Asked before the user folders, so that a missing Steam and a Steam without users get
    // different sentences.
    if (steamRoots(home).isEmpty())
        return refuse(
            error, QCoreApplication::translate("SteamShortcuts",
                                               "Steam was not found on this computer, so there is no Steam library to "
                                               "add the game to."));
    const QStringList configFolders = steamUserConfigFolders(home);
    if (configFolders.isEmpty())
        return refuse(
            error, QCoreApplication::translate("SteamShortcuts",
                                               "Steam has no user on this computer yet. Sign in to Steam once, close "
                                               "it, then try again."));
    // Checked ahead of reading the files, so that the lists loaded below are not taken while Steam
    // may still change them.
    if (isSteamRunning(home))
        return refuse(
            error, QCoreApplication::translate("SteamShortcuts",
                                               "Steam is running, and it would undo the change when it closes. Close "
                                               "Steam first, then try again."));
    for (const QString& path : {shortcut.program, shortcut.discImage}) {
        if (!isQuotable(path))
            return refuse(error,
                          QCoreApplication::translate("SteamShortcuts",
                                                      "Steam cannot start a game from the path %1: it holds a quote, a "
                                                      "dollar sign, a backquote, a backslash or a line break. Move the "
                                                      "file to a plainer path, then try again.")
                              .arg(QDir::toNativeSeparators(path)));
    }

    // Every file is read and checked before any is written: one damaged file changes nothing.
    std::vector<UserFile> files;
    for (const QString& folder : configFolders) {
        UserFile file;
        file.configFolder = folder;
        file.path = folder + QLatin1Char('/') + kShortcutsName;
        if (!readUserFile(file, error))
            return false;
        files.push_back(std::move(file));
    }

    // The same for every user, so it is built once; the stored Exe, the id and the search for name
    // clashes all rest on this one text.
    const QString exe = steamExeText(shortcut.program);
    const QString launchOptions = steamLaunchOptions(shortcut.discImage);
    for (UserFile& file : files) {
        VdfNode& shortcuts = shortcutsMap(file.entries);
        VdfNode* entry = shortcutFor(shortcuts, launchOptions);
        if (!entry) {
            // Growing the list can move its elements, so `entry` is taken afterwards. Nothing is
            // added to this list later in the round, which keeps the pointer valid.
            shortcuts.children.push_back(newShortcut(nextShortcutKey(shortcuts)));
            entry = &shortcuts.children.back();
        }
        // The name has to be settled before the id, and the id before the pictures, whose file
        // names begin with it.
        const QString appName = distinctName(shortcuts, *entry, exe, shortcut);
        const QString id = QString::number(steamShortcutAppId(exe, appName));

        const QString grid = gridFolder(file.configFolder);
        // Also creates a missing config folder on the way, which the write of shortcuts.vdf below
        // relies on.
        if (!QDir().mkpath(grid))
            return refuse(error, writeFailure(grid, {WriteFailure::Other, QStringLiteral("cannot create the folder")}));
        WriteFailure failure;
        const GridPicture pictures[] = {
            {QStringLiteral(".png"), &shortcut.artwork.wide},
            {QStringLiteral("p.png"), &shortcut.artwork.portrait},
            {QStringLiteral("_hero.png"), &shortcut.artwork.hero},
            {QStringLiteral("_icon.png"), &shortcut.artwork.icon},
        };
        for (const GridPicture& picture : pictures) {
            const QString path = grid + QLatin1Char('/') + id + picture.suffix;
            // An empty picture is skipped, so one already stored under this id stays. A failure
            // here comes before this user's shortcuts.vdf is touched.
            if (!picture.png->isEmpty() && !writeFileWhole(path, *picture.png, &failure))
                return refuse(error, writeFailure(path, failure));
        }

        // Steam keeps the id as a signed number.
        setInt32(*entry, "appid", qint32(id.toUInt()));
        setText(*entry, "AppName", appName);
        setText(*entry, "Exe", exe);
        setText(*entry, "StartDir", steamStartDirText(shortcut.program));
        // Without new artwork the entry keeps the icon it had, or the empty one of a new shortcut.
        if (!shortcut.artwork.icon.isEmpty())
            setText(*entry, "icon",
                    QDir::toNativeSeparators(grid + QLatin1Char('/') + id + QStringLiteral("_icon.png")));
        setText(*entry, "LaunchOptions", launchOptions);

        // The backup is made from the bytes read earlier and must succeed before the list is
        // replaced. Each run overwrites it, so it holds the state before the latest run only.
        if (file.existed && !writeFileWhole(file.path + QStringLiteral(".bak"), file.oldBytes, &failure))
            return refuse(error, writeFailure(file.path + QStringLiteral(".bak"), failure));
        if (!writeFileWhole(file.path, writeBinaryVdf(file.entries), &failure))
            return refuse(error, writeFailure(file.path, failure));
        // Filled user by user: if a later user fails, the list still names the files that were
        // already replaced.
        if (written)
            *written << file.path;
    }
    return true;
}

}  // namespace vrek::launcher
