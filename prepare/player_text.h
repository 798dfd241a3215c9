#pragma once
// A text the player reads, kept in English here where no Qt is: lupdate collects it under
// `context`, and the launcher translates it where it shows it
// (QCoreApplication::translate(context, text)). Details for the log and the report are
// never marked: they stay English.
#define VREK_PLAYER_TEXT(context, text) text
