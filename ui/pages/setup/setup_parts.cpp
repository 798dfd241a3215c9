/*
 * Builds the labels and the column layout shared by the setup sections, so that they look alike
 * and their titles are marked as headings for accessibility.
 */
#include "ui/pages/setup/setup_parts.h"

#include "ui/theme/launcher_theme.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/plain_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vrek::launcher {

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    QLabel* label = makeLabel(text, LauncherTheme::Heading, LauncherTheme::Text, parent);
    markHeading(label, 2);
    return label;
}

QLabel* mutedNote(const QString& text, QWidget* parent)
{
    QLabel* label = makeLabel(text, LauncherTheme::Caption, LauncherTheme::TextMuted, parent);
    label->setWordWrap(true);
    return label;
}

QVBoxLayout* setupColumn(QWidget* owner, int spacing)
{
    // Passing owner installs the layout on it, and a widget holds one layout, so call this once
    // per owner.
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace vrek::launcher
