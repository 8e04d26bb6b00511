/* Declares two ints on the first and third of its three lines. */
int x;

int y;
