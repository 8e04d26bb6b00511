/* Holds five lines of bare text, the longest being the 16 characters of the fourth. */
one
two
three
0123456789abcdef
five
