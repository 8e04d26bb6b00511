/* Declares a single int without giving it a value. */
int x;
