#pragma once
// Disc images for the launcher-side tests: the sample title's discs from its own maker,
// and ISO 9660 images made by xorriso from given root files (the test title's among them).

#include <QByteArray>
#include <QMap>
#include <QString>

namespace vrek::test {

// Runs sample/discs/make-discs into `folder`; false with the maker's output on failure.
bool makeSampleDiscs(const QString& folder, QString* output = nullptr);
// The BOOT.ELF hash the maker wrote beside the images.
QString sampleBootHash(const QString& folder);
// The sample discs, made once per test program; empty when the maker failed.
QString sampleDiscFolder();

// An ISO 9660 image made by xorriso holding the given root files.
bool makeIso(const QString& isoPath, const QMap<QString, QByteArray>& files);

// Content of the test title's boot file; its SHA-256 is the test description's fingerprint.
QByteArray testBootCode();
// The test title's supported disc, and one whose boot file differs.
bool makeSupportedIso(const QString& isoPath);
bool makeModifiedIso(const QString& isoPath);

}  // namespace vrek::test
