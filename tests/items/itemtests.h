#pragma once

// Each test class of the items suite, run in turn by main().
int runXTreeModelTests(int argc, char **argv);
int runXTreeViewTests(int argc, char **argv);
int runXCalendarTests(int argc, char **argv);
int runPlanEditTests(int argc, char **argv);
