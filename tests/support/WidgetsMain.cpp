#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TestEnvironment::isolateUserFolders();
    QApplication app(argc, argv);
    TestEnvironment::isolateKeychain();
    if (std::optional<int> exitCode = ChildProcess::runIfChild())
        return *exitCode;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
