/* Declares one int, c, on its only line. */
int c;
