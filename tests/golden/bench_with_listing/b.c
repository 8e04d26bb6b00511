/* Holds one bare identifier, with no type or semicolon. */
x
