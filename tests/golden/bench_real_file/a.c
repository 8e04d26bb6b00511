int x;

/* c */
