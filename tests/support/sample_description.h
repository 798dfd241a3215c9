#pragma once
// The descriptions the launcher-side tests run on: the shipped sample title's file, the
// same title built by hand, and a small test title whose disc the tests make themselves.

#include "description/game_description.h"

#include <QByteArray>

namespace vrek::test {

// titles/korvane-sample.json as shipped.
vrek::launcher::GameDescription sampleDescription();

// A description like the sample title's, built field by field for this computer:
// memcards and saves changeable, cache fixed.
vrek::launcher::GameDescription handmadeSampleDescription();

// A small title for this computer: BOOT.ELF pinned to testBootCode(), SYSTEM.CNF required,
// one alternate region, memcards and saves changeable, cache fixed, settings file "game.ini".
vrek::launcher::GameDescription testDescription();
// The same title as a description file's text.
QByteArray testDescriptionJson();

}  // namespace vrek::test
