# 123455 lines of x, then line 123456.
yes x | head -n 123455 > big.c
echo 'last line' >> big.c
touch -d '2026-01-02 03:04:05 UTC' big.c
