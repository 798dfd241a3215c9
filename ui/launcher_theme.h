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

    bool isDark() const { return dark; }
    // Fixes the scheme; from then on the object no longer follows the system.
    void setDark(bool value);

    QColor color(Role role) const;
    QString colorName(Role role) const;
    QFont font(FontRole role) const;

    static QColor colorFor(Role role, bool darkScheme);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followSystem();
    void scheduleSystemRead();
    void readSystemScheme();

    bool dark = false;
    bool forced = false;
    bool readPending = false;
};

}  // namespace vrek::launcher
