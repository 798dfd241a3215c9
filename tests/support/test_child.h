#pragma once
// The small child program (test_child.cpp) the process and crash-safety tests start.

#include <QString>

namespace vrek::test {

inline QString childProgram() { return QStringLiteral(VREK_TEST_CHILD); }

}  // namespace vrek::test
