#pragma once

// Runs the registered tests. A run in which every test was skipped (nothing here to test
// with: no display, no namespace, a tool missing) exits 77, which ctest reports as skipped;
// a program that tested nothing never counts as passed.
int runAllTests();
