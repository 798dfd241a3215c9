#pragma once

#include "description/game_description.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace core_test {

// A description like the sample title's: memcards and saves changeable, cache fixed.
vrek::launcher::GameDescription sampleDescription();

// Sets environment variables for one scope (an empty value unsets) and restores them.
class EnvironmentScope {
public:
    EnvironmentScope(std::initializer_list<QPair<const char*, QString>> values);
    ~EnvironmentScope();
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    QList<QPair<QByteArray, QByteArray>> m_saved;
    QList<bool> m_wasSet;
};

bool writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);

inline QString childProgram() { return QStringLiteral(CORE_TEST_CHILD); }

}  // namespace core_test
