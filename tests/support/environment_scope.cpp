/*
 * Changes environment variables for the life of an object: the constructor records each value, and
 * whether it was set at all, just before changing it, and the destructor replays the records from
 * last to first.
 */
#include "tests/support/environment_scope.h"

namespace vrek::test {

EnvironmentScope::EnvironmentScope(std::initializer_list<QPair<const char*, QString>> values)
{
    for (const auto& [name, value] : values) {
        m_saved.append({QByteArray(name), qgetenv(name), qEnvironmentVariableIsSet(name)});
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
}

EnvironmentScope::~EnvironmentScope()
{
    for (qsizetype i = m_saved.size() - 1; i >= 0; --i) {
        const Saved& entry = m_saved[i];
        if (entry.wasSet)
            qputenv(entry.name.constData(), entry.value);
        else
            qunsetenv(entry.name.constData());
    }
}

}  // namespace vrek::test
