# The first run writes the baseline workfile.dat for a.c and b.c.
"$QVX" -w a.c b.c > /dev/null 2>&1
# Its creation time is set to a known second, two lines are added to a.c
# (with its time kept) and b.c goes away before the -W run.
sed -i '4s/.*/1767323045/' workfile.dat
printf 'int x;\nint w;\n\nint y;\n' > a.c
touch -d '2026-01-02 03:04:05 UTC' a.c
rm b.c
