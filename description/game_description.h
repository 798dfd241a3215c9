#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vrek::launcher {

struct DiscFingerprint {
    QString file;
    QString region;
    QString region_label;
    QString id;
    QString sha256;  // lower case; empty means the content is not compared
    bool supported = true;
    QString reason;
};

struct GameTarget {
    QString key;  // target identifier, e.g. "windows-x86_64"
    QString label;
    QString os;
    QString arch;
    QString binary;
};

struct UnsupportedNote {
    QString label;
    QString reason;
};

struct SubfolderSpec {
    QString name;
    QString label;
    QString default_;  // "default" in the file
    QString key;
    QString help;
    bool ask = true;
};

struct SettingChoice {
    QString value;
    QString label;
    QStringList platforms;
};

struct SettingRowSpec {
    QString key;
    QString label;
    QString kind;  // "switch", or anything else for a choice
    QString default_;
    QString help;
    QList<SettingChoice> choices;
    QString locked_by_key;
    QString locked_by_value;
    QString locked_by_help;
};

struct SettingsGroupSpec {
    QString title;
    QList<SettingRowSpec> rows;
};

struct LicenceEntry {
    QString label;
    QString file;
};

// What a modified disc is told when the description gives no modified_reason of its own.
QString defaultModifiedReason();

// The one game this launcher serves, as read from its description file.
// Read-only after loading; holds plain values only.
class GameDescription {
public:
    QString path;

    QString id;
    QString name;
    QString product;
    QString description;
    QString app_data_folder;
    QString binary_name;

    DiscFingerprint fingerprint;
    QList<DiscFingerprint> alternates;
    QStringList extensions;
    QStringList required_files;
    QString modified_reason;

    QString repo;
    QString asset_pattern;
    QString bundle_folder;
    QString index_url;
    QString estimate;
    QString minisign_public_key;  // the publisher's key; empty: releases are not signed

    QList<GameTarget> targets;  // sorted: macos, windows, linux, others; then by key
    QList<UnsupportedNote> unsupported;

    QString config;
    QString portable_note;
    QString default_folder;
    QList<SubfolderSpec> subfolders;  // memcards, saves, cache first

    QStringList args;
    QStringList resume_args;
    QString save_state_folder;
    QString save_state_extension;
    QString meta_extension;
    QString thumbnail_extension;

    QString settings_note;
    QList<SettingsGroupSpec> groups;
    QList<LicenceEntry> licences;

    bool load(const QString& path, QString* error = nullptr);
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
