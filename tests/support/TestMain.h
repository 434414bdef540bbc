#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

// The body of a test program's main() with `Application` (QGuiApplication or
// QApplication): private user folders before the application exists, the
// test keychain after, then either the child role a test started this
// program in or all the tests.
template <typename Application>
int runTestMain(int argc, char **argv)
{
    TestEnvironment::isolateUserFolders();
    Application app(argc, argv);
    TestEnvironment::isolateKeychain();
    if (std::optional<int> exitCode = ChildProcess::runIfChild())
        return *exitCode;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
