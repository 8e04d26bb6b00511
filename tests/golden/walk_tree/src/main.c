/* Declares two ints, x and y, and no function. */
int x;

int y;
