// The main() of every test program that needs no start of its own; the gui tests
// (ORBA_TEST_GUI) get the application object their widgets need.
#include "testrun.h"

#ifdef ORBA_TEST_GUI
#include <QApplication>
#endif

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
#ifdef ORBA_TEST_GUI
    QApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return runAllTests();
}
