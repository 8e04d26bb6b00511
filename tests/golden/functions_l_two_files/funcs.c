/* Sets out function headings in several shapes: old-style parameter declarations, a heading split
   over three lines, a function returning a function pointer, and a prototype with no body. */
int add(a, b)
int a;
int b;
{
    return a + b;
}

static int
twice
(int x)
{
    if (x > 0) {
        x = x * 2;
    }
    return x;
}
/* Takes no arguments and returns a pointer to a function from int to int, so the zero it returns
   is a null pointer. */
int (*get(void))(int)
{
    return 0;
}
void proto(void);
