#pragma once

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
// page list) is now `index`: its state changed and, with the keyboard on the widget, the
// focus moved to it.
void announceCurrentItem(QWidget* widget, int index);

// Tells assistive technology that the widget's selected state changed.
void announceSelected(QWidget* widget);

}  // namespace vrek::launcher
