#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vrek::launcher {

// A text of the description the player reads. As a QString it is the plain field, the same
// in every language; shown() picks the variant for the language in use at that moment
// ("label@de" beside "label"), so a switch at run time needs no new load. A text the
// launcher supplies itself (a default) carries a translation context instead.
class LocalText : public QString {
public:
    LocalText() = default;
    LocalText(const QString& plain) : QString(plain), m_plain(plain) {}    // NOLINT: a plain text has no variants
    LocalText(const char* plain) : LocalText(QString::fromUtf8(plain)) {}  // NOLINT: as a QString is
    // One of the launcher's own texts, translated under `context` when shown.
    static LocalText translated(const char* context, const char* source)
    {
        LocalText text(source);
        text.m_context = context;
        return text;
    }

    QString shown() const;
    // From now on the text itself reads in the language in use (shown()); the plain field
    // and the variants stay, so that a later change of language can follow again.
    void follow() { QString::operator=(shown()); }
    const QString& plain() const { return m_plain; }

    // Language code to text; only strings that are not empty.
    QHash<QString, QString> variants;

private:
    QString m_plain;
    const char* m_context = nullptr;
};

struct DiscFingerprint {
    QString file;
    QString region;
    LocalText region_label;
    QString id;
    QString sha256;  // lower case; empty means the content is not compared
    bool supported = true;
    LocalText reason;
};

struct GameTarget {
    QString key;  // target identifier, e.g. "windows-x86_64"
    LocalText label;
    QString os;
    QString arch;
    QString binary;
};

struct UnsupportedNote {
    LocalText label;
    LocalText reason;
};

struct SubfolderSpec {
    QString name;
    LocalText label;
    QString default_;  // "default" in the file
    QString key;
    LocalText help;
    bool ask = true;
};

struct SettingChoice {
    QString value;
    LocalText label;
    QStringList platforms;
};

struct SettingRowSpec {
    QString key;
    LocalText label;
    QString kind;  // "switch", or anything else for a choice
    QString default_;
    LocalText help;
    QList<SettingChoice> choices;
    QString locked_by_key;
    QString locked_by_value;
    LocalText locked_by_help;
};

struct SettingsGroupSpec {
    LocalText title;
    QList<SettingRowSpec> rows;
};

struct LicenceEntry {
    LocalText label;
    QString file;
};

// What a modified disc is told when the description gives no modified_reason of its own.
LocalText defaultModifiedReason();

// The one game this launcher serves, as read from its description file.
// Read-only after loading but for its texts, which follow the language in use
// (followLanguage); holds plain values only.
class GameDescription {
public:
    QString path;

    QString id;
    LocalText name;
    QString product;
    LocalText description;
    QString app_data_folder;
    QString binary_name;

    DiscFingerprint fingerprint;
    QList<DiscFingerprint> alternates;
    QStringList extensions;
    QStringList required_files;
    LocalText modified_reason;

    QString repo;
    QString asset_pattern;
    QString bundle_folder;
    QString index_url;
    LocalText estimate;
    QString minisign_public_key;  // the publisher's key; empty: releases are not signed

    QList<GameTarget> targets;  // sorted: macos, windows, linux, others; then by key
    QList<UnsupportedNote> unsupported;

    QString config;
    LocalText portable_note;
    QString default_folder;
    QList<SubfolderSpec> subfolders;  // memcards, saves, cache first

    QStringList args;
    QStringList resume_args;
    QString save_state_folder;
    QString save_state_extension;
    QString meta_extension;
    QString thumbnail_extension;

    LocalText settings_note;
    QList<SettingsGroupSpec> groups;
    QList<LicenceEntry> licences;

    bool load(const QString& path, QString* error = nullptr);
    // Every text the player reads takes the variant of the language in use, so that whoever
    // shows one shows it in that language.
    void followLanguage();
    bool parse(const QJsonObject& object, QString* error = nullptr);

    QList<DiscFingerprint> fingerprints() const;
    const DiscFingerprint* findFingerprint(const QString& file) const;
    const GameTarget* findTarget(const QString& key) const;
    const SubfolderSpec* findSubfolder(const QString& name) const;
    QList<SettingRowSpec> allSettingRows() const;

    QString assetName(const QString& tag, const QString& platform) const;
    QString bundleFolderName(const QString& platform) const;
};

}  // namespace vrek::launcher
