/*
 * Runs the test program under QApplication, since Qt aborts when a QWidget is created without one.
 */
#include "tests/support/TestMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    return runTestMain<QApplication>(argc, argv);
}
