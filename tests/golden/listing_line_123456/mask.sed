# Rows of the lines holding only x.
/^ *[0-9]+\| x$/d
