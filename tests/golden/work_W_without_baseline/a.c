/* Holds a single int declaration on one line. */
int x;
