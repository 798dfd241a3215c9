#pragma once

#include <QString>

namespace vrek::test {

// Runs sample/discs/make-discs into `folder`; false with the maker's output on failure.
bool makeSampleDiscs(const QString& folder, QString* output = nullptr);

// The BOOT.ELF hash the maker wrote beside the images.
QString sampleBootHash(const QString& folder);

}  // namespace vrek::test
