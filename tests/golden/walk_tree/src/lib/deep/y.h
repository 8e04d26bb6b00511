/* Declares one int, y, at file scope. */
int y;
