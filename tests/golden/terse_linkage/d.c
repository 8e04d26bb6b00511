/* Defines g with an inner empty block that a C compiler drops, since an undefined macro counts as
   0 in #if. The braces balance either way. */
int g(void)
{
#if __cplusplus
{
}
#endif
}
