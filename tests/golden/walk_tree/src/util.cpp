// Defines one int, which C++ sets to zero before the program's code runs.
int v;
