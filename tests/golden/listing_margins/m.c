/* Holds five two-character lines of bare text rather than C declarations. */
l1
l2
l3
l4
l5
