/* block

   end */
int x; /* n */
  {
/

x = 1; // c \

y;
