/* Ends straight after the declared name, with no semicolon to close it. */
int total
