/* Declares one int and defines no function. */
int x;
