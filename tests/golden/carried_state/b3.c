(void)
{
    /* The result is zero for every call, as the void list admits no arguments. */
    return 0;
}
