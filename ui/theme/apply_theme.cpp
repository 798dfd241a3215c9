/*
 * Turns the theme's colour roles into a QPalette and a style sheet and installs both on the
 * application, along with the style and the body font. One table of role pairs serves both to
 * build the palette and to recognise it later, which is how the theme tells its own palette
 * changes from foreign ones. The palette and the sheet hold finished colours, so a change of
 * scheme shows only once applyTheme() runs again.
 */
#include "ui/theme/apply_theme.h"

#include "ui/theme/launcher_style.h"
#include "ui/theme/launcher_theme.h"

#include <QApplication>

namespace vrek::launcher {

namespace {

using R = LauncherTheme::Role;

struct PaletteEntry {
    QPalette::ColorRole palette;
    R theme;
};

// Both paletteFrom() and isLauncherPalette() walk this table, so a row added here is set and
// checked alike. Palette roles may share a theme role, as Mid and Dark share Border.
constexpr PaletteEntry kPaletteRoles[] = {
    {QPalette::Window, R::Window},
    {QPalette::WindowText, R::Text},
    {QPalette::Base, R::Surface},
    {QPalette::AlternateBase, R::SurfaceRaised},
    {QPalette::Text, R::Text},
    {QPalette::PlaceholderText, R::TextMuted},  // a hint to read, not a disabled text
    {QPalette::Button, R::Surface},
    {QPalette::ButtonText, R::Text},
    {QPalette::Highlight, R::Accent},
    {QPalette::HighlightedText, R::OnAccent},
    {QPalette::ToolTipBase, R::SurfaceRaised},
    {QPalette::ToolTipText, R::Text},
    {QPalette::Mid, R::Border},
    {QPalette::Dark, R::Border},
    {QPalette::Light, R::SurfaceRaised},
};

// Selector and declarations; %1 Border, %2 Surface, %3 SurfaceRaised, %4 Text, %5 Accent,
// %6 TextMuted, %7 AccentSoft, %8 Window, %9 TextFaint.
constexpr const char* kStyleRules[][2] = {
    {"QScrollArea", "border: none; background: transparent;"},
    {"QScrollArea > QWidget > QWidget", "background: transparent;"},
    {"QScrollBar:vertical", "background: transparent; width: 12px; margin: 4px 2px 4px 2px;"},
    {"QScrollBar::handle:vertical", "background: %1; min-height: 32px; border-radius: 4px;"},
    {"QScrollBar::handle:vertical:hover", "background: %6;"},
    {"QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical", "height: 0;"},
    {"QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical", "background: transparent;"},
    {"QScrollBar:horizontal", "background: transparent; height: 12px; margin: 2px 4px 2px 4px;"},
    {"QScrollBar::handle:horizontal", "background: %1; min-width: 32px; border-radius: 4px;"},
    {"QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal", "width: 0;"},
    {"QMenu", "background: %3; color: %4; border: 1px solid %1; border-radius: 6px; padding: 4px;"},
    {"QMenu::item", "padding: 6px 16px; border-radius: 4px;"},
    {"QMenu::item:selected", "background: %7; color: %5;"},
    {"QToolTip", "background: %3; color: %4; border: 1px solid %1; padding: 4px 8px;"},
    {"QPlainTextEdit",
     "background: %2; color: %4; border: 1px solid %1; border-radius: 6px; padding: 8px; "
     "selection-background-color: %5;"},
    {"QLineEdit",
     "background: %2; color: %4; border: 1px solid %1; border-radius: 6px; padding: 0 8px; "
     "min-height: 30px; selection-background-color: %5;"},
    {"QLineEdit:focus", "border: 2px solid %5;"},
    // The field's own colour would otherwise hide that it takes no input.
    {"QLineEdit:disabled", "color: %9; background: %8;"},
    {"QPlainTextEdit:focus", "border: 2px solid %5;"},
    {"QMainWindow, QDialog", "background: %8;"},
    {"QLabel", "background: transparent;"},
};

QPalette paletteFrom(bool dark)
{
    QPalette palette;
    for (const auto& entry : kPaletteRoles)
        palette.setColor(QPalette::All, entry.palette, LauncherTheme::colorFor(entry.theme, dark));
    // Has to follow the loop: QPalette::All writes the Disabled group too, so a faint colour set
    // earlier would be overwritten with the normal text colour.
    const QColor faint = LauncherTheme::colorFor(R::TextFaint, dark);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, faint);
    return palette;
}

}  // namespace

QPalette launcherPalette(const LauncherTheme& theme) { return paletteFrom(theme.isDark()); }

QPalette launcherPalette(bool dark) { return paletteFrom(dark); }

// Needs every row to match within one scheme: a palette that differs only in Highlight fails for
// light and for dark and counts as foreign. The Active group is compared because paletteFrom()
// replaces text colours in the Disabled one.
bool isLauncherPalette(const QPalette& palette)
{
    for (bool dark : {false, true}) {
        bool same = true;
        for (const auto& entry : kPaletteRoles)
            same = same && palette.color(QPalette::Active, entry.palette) == LauncherTheme::colorFor(entry.theme, dark);
        if (same)
            return true;
    }
    return false;
}

QString launcherStyleSheet(const LauncherTheme& theme)
{
    QString text;
    // Filling in selector and declarations with a single arg() call leaves the colour placeholders
    // inside the declarations untouched for the last step. There %6 takes TextMuted, so in the
    // light scheme a hovered vertical scroll handle gets "background: #5e6470;".
    for (const auto& rule : kStyleRules)
        text += QStringLiteral("%1 { %2 }").arg(QLatin1String(rule[0]), QLatin1String(rule[1]));
    // One pass, so a colour text can never be taken for a later placeholder.
    return text.arg(theme.colorName(R::Border), theme.colorName(R::Surface), theme.colorName(R::SurfaceRaised),
                    theme.colorName(R::Text), theme.colorName(R::Accent), theme.colorName(R::TextMuted),
                    theme.colorName(R::AccentSoft), theme.colorName(R::Window), theme.colorName(R::TextFaint));
}

void applyTheme()
{
    const LauncherTheme& theme = LauncherTheme::instance();
    // The style goes first because Qt may reset the application palette when the style changes.
    // QApplication takes ownership of the new style object.
    QApplication::setStyle(new LauncherStyle);
    QApplication::setPalette(launcherPalette(theme));
    qApp->setStyleSheet(launcherStyleSheet(theme));
    QApplication::setFont(theme.font(LauncherTheme::Body));
}

}  // namespace vrek::launcher
