/* Puts a long name, a variable argument list, stacked case labels, a conditional expression, a
   goto and both increment forms into one function. */
int a_function_name_that_is_far_too_long_x(int n, ...)
{
    int v[4];
    switch (n) {
    case 1:
    case 2:
        v[0] = n ? 1 : 2;
        break;
    }
    goto done;
done:
    /* For n = 3 this step makes 4 and the return gives 5; for n = 0 it is skipped and the return
       gives 1. */
    if (n)
        n++;
    return ++n;
}
