#pragma once
// Environment variables set for one scope and put back as they were, unset ones included.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>

namespace vrek::test {

// Sets the variables (an empty value unsets) and restores them in reverse order, so a
// name given twice ends as it was before the scope.
class EnvironmentScope {
public:
    EnvironmentScope(std::initializer_list<QPair<const char*, QString>> values);
    ~EnvironmentScope();
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    struct Saved {
        QByteArray name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

}  // namespace vrek::test
