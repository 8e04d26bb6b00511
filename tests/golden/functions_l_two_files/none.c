/* Declares a single int, with no function heading or body. */
int x;
