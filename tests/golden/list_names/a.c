/* Declares two ints separated by an empty line. */
int x;

int y;
