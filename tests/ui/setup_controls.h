#pragma once

#include "ui/pages/setup_page.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/folder_row.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/progress_panel.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/settings_row.h"
#include "ui/widgets/switch_control.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QScrollArea>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

// The setup page's controls, found as a player's tools find them: by their object names.
// A name that is gone ends the run naming it, rather than with a null pointer further on.
class SetupControls {
public:
    explicit SetupControls(const QWidget& page) : m_page(page) {}

    QScrollArea* scrollArea() const { return named<QScrollArea>("setup_scroll"); }
    QLineEdit* discPath() const { return named<QLineEdit>("setup_disc_path"); }
    vrek::launcher::FlatButton* chooseDisc() const { return named<vrek::launcher::FlatButton>("setup_choose_disc"); }
    // The disc's card, or null while there is none.
    vrek::launcher::GameCard* card() const
    {
        return m_page.findChild<vrek::launcher::GameCard*>(QStringLiteral("setup_disc_card"));
    }
    QLabel* status() const { return named<QLabel>("setup_disc_status"); }
    vrek::launcher::FolderRow* folderRow() const { return named<vrek::launcher::FolderRow>("setup_folder"); }
    // The row of an asked sub-folder, or null when the page does not ask for it.
    vrek::launcher::FolderRow* subfolder(const QString& id) const
    {
        return m_page.findChild<vrek::launcher::FolderRow*>(QStringLiteral("setup_folder_%1").arg(id));
    }
    QLabel* note() const { return named<QLabel>("setup_folder_note"); }
    QList<vrek::launcher::SettingsRow*> rows() const
    {
        built();
        return m_page.findChildren<vrek::launcher::SettingsRow*>();
    }
    vrek::launcher::SettingsRow* row(const QString& key) const
    {
        built();
        return m_page.findChild<vrek::launcher::SettingsRow*>(QStringLiteral("setting_%1").arg(key));
    }
    vrek::launcher::FlatButton* advanced() const { return named<vrek::launcher::FlatButton>("setup_advanced"); }
    QWidget* advancedArea() const { return named<QWidget>("setup_advanced_box"); }
    vrek::launcher::SegmentedControl* targets() const
    {
        return named<vrek::launcher::SegmentedControl>("setup_targets");
    }
    QLabel* targetText() const { return named<QLabel>("setup_target_note"); }
    vrek::launcher::SwitchControl* objectCache() const
    {
        return named<vrek::launcher::SwitchControl>("setup_object_cache");
    }
    QLabel* objectCacheText() const { return named<QLabel>("setup_object_cache_note"); }
    vrek::launcher::ProgressPanel* progress() const { return named<vrek::launcher::ProgressPanel>("setup_progress"); }
    QLabel* error() const { return named<QLabel>("setup_error"); }
    QLabel* hint() const { return named<QLabel>("setup_build_hint"); }
    vrek::launcher::FlatButton* build() const { return named<vrek::launcher::FlatButton>("setup_build"); }
    vrek::launcher::FlatButton* stop() const { return named<vrek::launcher::FlatButton>("setup_stop"); }
    vrek::launcher::FlatButton* details() const { return named<vrek::launcher::FlatButton>("setup_details"); }
    vrek::launcher::FlatButton* tryAgain() const { return named<vrek::launcher::FlatButton>("setup_try_again"); }
    vrek::launcher::FlatButton* play() const { return named<vrek::launcher::FlatButton>("setup_play"); }
    vrek::launcher::FlatButton* leave() const { return named<vrek::launcher::FlatButton>("setup_leave"); }

private:
    // The page builds its settings rows after its first paint; a test that has not painted
    // it asks for them as a player who scrolls down would find them.
    void built() const
    {
        if (auto* setup = qobject_cast<const vrek::launcher::SetupPage*>(&m_page))
            const_cast<vrek::launcher::SetupPage*>(setup)->finishBuilding();
    }

    template <class T>
    T* named(const char* name) const
    {
        T* child = m_page.findChild<T*>(QLatin1String(name));
        if (!child) {
            std::fprintf(stderr, "the setup page has no %s named %s\n", T::staticMetaObject.className(), name);
            std::abort();
        }
        return child;
    }

    const QWidget& m_page;
};

inline SetupControls controls(const QWidget& page) { return SetupControls(page); }
