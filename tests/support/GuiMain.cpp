/*
 * Instantiates the shared test main for programs that need QGuiApplication.
 */
#include "tests/support/TestMain.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    return runTestMain<QGuiApplication>(argc, argv);
}
