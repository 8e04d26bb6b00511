# The name the run will give its work file today: kv, month and day, the
# century, ".", the year of the century without leading zero.
year2=$((10#$(date +%y)))
century=$((($(date +%Y) - year2) / 100))
ln -s /dev/full "kv$(date +%m%d)${century}.${year2}"
