/* Has one declaration, an int at file scope. */
int x;
