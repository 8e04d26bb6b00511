/* Declares one int on its only line. */
int x;
