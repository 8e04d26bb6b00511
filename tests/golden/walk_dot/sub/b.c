/* Declares one int, followed by an empty line. */
int x;

