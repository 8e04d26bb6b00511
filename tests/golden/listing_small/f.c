/* Holds four one-letter lines of bare text, none of them a C statement. */
a
b
c
d
