// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestEnvironment.h"

#include <QByteArray>

namespace sleevium::test {

QString sandboxRoot() { return qEnvironmentVariable("SLEEVIUM_TEST_SANDBOX"); }

QString programPath() { return QStringLiteral(SLEEVIUM_PROGRAM_PATH); }

QString sourceDir() { return QStringLiteral(SLEEVIUM_SOURCE_DIR); }

} // namespace sleevium::test
