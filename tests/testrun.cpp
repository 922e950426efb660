/*
 * Exit 77 replaces a passing result only when tests ran and each one was skipped.
 */
#include "testrun.h"

#include <gtest/gtest.h>

int runAllTests()
{
    const int result = RUN_ALL_TESTS();
    const ::testing::UnitTest &run = *::testing::UnitTest::GetInstance();
    if (result == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        return 77;
    return result;
}
