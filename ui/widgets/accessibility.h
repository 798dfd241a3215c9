#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace vrek::launcher {

// What the launcher's own painted controls tell assistive technology: a role, a name, a
// state and the actions they offer, as the stock widgets do. Without this a screen reader
// meets a switch, a row of segments, the page list or a card as a nameless pane.
//
// The interfaces are handed out by a factory that Qt asks for every widget; installing it
// twice is harmless. The window's start-up installs it before any window is built.
void installAccessibility();

// Tells assistive technology that the widget's current item (a segment, a page of the
// page list) is now `index` instead of `previous` (-1 for none): both items' states changed
// and, with the keyboard on the widget, the focus moved to the new one.
void announceCurrentItem(QWidget* widget, int index, int previous = -1);

// Tells assistive technology that the text of a status line changed, for a screen reader
// to read out without moving the focus.
void announceStatus(QWidget* label);

// Makes a title label a heading of the given level (1 for a page title, 2 for a section).
void markHeading(QLabel* label, int level);

// Makes a plain container of cards a list, so that its cards are its items.
void markList(QWidget* container, const QString& name);

// Tells assistive technology that the widget's selected state changed.
void announceSelected(QWidget* widget);

}  // namespace vrek::launcher
