#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

namespace vrek::launcher {

// The one source of every colour and font of the window. Colours are looked up at the
// moment of use, so a widget that asks again after `changed` gets the new scheme.
class LauncherTheme : public QObject {
    Q_OBJECT

public:
    enum Role {
        Window,
        SidebarFill,
        Surface,
        SurfaceRaised,
        Border,
        Text,
        TextMuted,
        TextFaint,
        Accent,
        OnAccent,
        AccentSoft,
        Success,
        Warning,
        Danger,
    };
    Q_ENUM(Role)
    static constexpr int RoleCount = Danger + 1;

    enum FontRole { Title, Heading, Body, BodyStrong, Caption, Mono };
    Q_ENUM(FontRole)
    static constexpr int FontRoleCount = Mono + 1;

    explicit LauncherTheme(QObject* parent = nullptr);

    // The process-wide theme that follows the system; all widgets use this one.
    static LauncherTheme& instance();

    bool isDark() const { return m_dark; }
    // Fixes the scheme; from then on the object no longer follows the system.
    void setDark(bool value);

    QColor color(Role role) const;
    QString colorName(Role role) const;
    QFont font(FontRole role) const;

    static QColor colorFor(Role role, bool darkScheme);
    // Behind a card's badge, whose text is the warning colour.
    static QColor badgeFillFor(bool darkScheme);

    // The WCAG 2 contrast ratio of two opaque colours: 1 for the same, 21 for black on white.
    static double contrastRatio(const QColor& a, const QColor& b);
    // The keyboard-focus ring drawn against `fill` on a page of the window colour: the accent
    // wherever it stands out 3:1 from both, else the text colour or, failing that, its
    // extreme (a ring in the accent round an accent button would not be seen). A transparent
    // fill is the page itself.
    QColor focusRing(const QColor& fill) const;

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followSystem();
    void scheduleSystemRead();
    void readSystemScheme();

    bool m_dark = false;
    bool m_forced = false;
    bool m_readPending = false;
};

}  // namespace vrek::launcher
