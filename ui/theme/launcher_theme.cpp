/*
 * Keeps the scheme in use, light or dark, and answers with the colours and fonts for it. The
 * scheme is read from the system at construction and again when the system reports a change:
 * through a style hints signal from Qt 6.5 on, before that through an application event filter
 * that queues the read. Listeners learn of it by changed(). A call to setDark() pins the scheme,
 * after which system changes are ignored.
 */
#include "ui/theme/launcher_theme.h"

#include "ui/theme/apply_theme.h"
#include "ui/theme/system_scheme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace vrek::launcher {

namespace {

// Light first, dark second, in the order of LauncherTheme::Role. Every text colour stands
// 4.5:1 from each surface it is drawn on (the faint one, for disabled text and the large
// artwork initials, 3:1), white on the accent included.
constexpr std::array<std::pair<const char*, const char*>, LauncherTheme::RoleCount> kColors = {{
    {"#F3F4F6", "#141518"},  // Window
    {"#E9EBEF", "#1B1C21"},  // SidebarFill
    {"#FFFFFF", "#22242A"},  // Surface
    {"#FFFFFF", "#2A2D34"},  // SurfaceRaised
    {"#D9DCE2", "#33363E"},  // Border
    {"#15171B", "#F0F1F4"},  // Text
    {"#5E6470", "#A1A6B2"},  // TextMuted
    {"#828895", "#717784"},  // TextFaint
    {"#B54619", "#F06B3C"},  // Accent
    {"#FFFFFF", "#141518"},  // OnAccent
    {"#FBE9E0", "#3A251C"},  // AccentSoft
    {"#28784B", "#4CC27B"},  // Success
    {"#926019", "#E0A43A"},  // Warning
    {"#C0392B", "#EA6E5F"},  // Danger
}};

struct FontSpec {
    int pixelSize;
    int weight;  // 0 keeps the base font's weight
};

// Indexed by FontRole, so the rows must stay in that enum's order.
constexpr std::array<FontSpec, LauncherTheme::FontRoleCount> kFonts = {{
    {28, 600},  // Title
    {17, 600},  // Heading
    {13, 400},  // Body
    {13, 500},  // BodyStrong
    {11, 400},  // Caption
    {12, 0},    // Mono
}};

bool guiApplicationExists() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

// Without a GUI application nothing is read or followed, and instance() constructs the theme only
// once, so the application object has to exist before that first call.
LauncherTheme::LauncherTheme(QObject* parent) : QObject(parent)
{
    if (!guiApplicationExists())
        return;
    m_dark = systemSchemeIsDark();
    followSystem();
}

LauncherTheme& LauncherTheme::instance()
{
    static LauncherTheme theme;
    return theme;
}

void LauncherTheme::setDark(bool value)
{
    // Set before the comparison, so that asking for the scheme already in use still pins it,
    // though without a signal.
    m_forced = true;
    if (value == m_dark)
        return;
    m_dark = value;
    Q_EMIT changed();
}

QColor LauncherTheme::colorFor(Role role, bool darkScheme)
{
    const auto& pair = kColors.at(static_cast<size_t>(role));
    return QColor(QString::fromLatin1(darkScheme ? pair.second : pair.first));
}

QColor LauncherTheme::badgeFillFor(bool darkScheme)
{
    return QColor(QString::fromLatin1(darkScheme ? "#3A3220" : "#FBF1DC"));
}

QColor LauncherTheme::color(Role role) const { return colorFor(role, m_dark); }

// The WCAG ratio of relative luminances, from 1 for equal colours to 21 for black and white: (1 +
// 0.05) / (0 + 0.05). Argument order does not matter, and alpha is ignored.
double LauncherTheme::contrastRatio(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each candidate is judged by the weaker of its contrasts with the fill and the page, and the
// first to reach 3 wins. On the light scheme's accent fill, the accent scores 1 against itself,
// then the text colour scores about 3.3 and is taken. If none reaches 3, the best one is returned.
QColor LauncherTheme::focusRing(const QColor& fill) const
{
    const QColor page = color(Window);
    // A fully transparent fill lets the page show, so its own RGB must not be measured.
    const QColor behind = fill.alpha() == 0 ? page : fill;
    const QColor candidates[] = {color(Accent), color(Text), m_dark ? QColor(Qt::white) : QColor(Qt::black)};
    QColor best = candidates[0];
    double bestContrast = 0;
    for (const QColor& candidate : candidates) {
        const double contrast = std::min(contrastRatio(candidate, behind), contrastRatio(candidate, page));
        if (contrast >= 3)
            return candidate;
        if (contrast > bestContrast) {
            best = candidate;
            bestContrast = contrast;
        }
    }
    return best;
}

QString LauncherTheme::colorName(Role role) const { return color(role).name(); }

QFont LauncherTheme::font(FontRole role) const
{
    const auto type = role == Mono ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont;
    QFont font = QFontDatabase::systemFont(type);
    const FontSpec& spec = kFonts.at(static_cast<size_t>(role));
    font.setPixelSize(spec.pixelSize);
    if (spec.weight != 0)
        font.setWeight(static_cast<QFont::Weight>(spec.weight));
    return font;
}

void LauncherTheme::followSystem()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, [this] { readSystemScheme(); });
#else
    QCoreApplication::instance()->installEventFilter(this);
#endif
}

bool LauncherTheme::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::ThemeChange) {
        forgetSystemScheme();
        scheduleSystemRead();
    } else if (type == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()) {
        // Our own palettes arrive here too; only a foreign one says anything about the system.
        if (!isLauncherPalette(QGuiApplication::palette()))
            scheduleSystemRead();
    }
    return QObject::eventFilter(watched, event);
}

// A theme change reaches every window; one read per burst is enough.
void LauncherTheme::scheduleSystemRead()
{
    // A probe may swap the application palette itself, as systemPalette() does; without the last
    // check those swaps could ask for yet another read.
    if (m_forced || m_readPending || schemeProbeRunning())
        return;
    m_readPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the read, so a change that arrives during it can queue a new one.
            m_readPending = false;
            readSystemScheme();
        },
        Qt::QueuedConnection);
}

void LauncherTheme::readSystemScheme()
{
    // Checked again because setDark() may have run while the read was queued.
    if (m_forced)
        return;
    m_dark = systemSchemeIsDark();
    Q_EMIT changed();
}

}  // namespace vrek::launcher
