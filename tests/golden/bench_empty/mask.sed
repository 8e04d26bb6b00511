# The clock may or may not advance during so short a run. The figures are
# masked already; the report without a timer block has one more empty line
# before them, so a run of empty lines before the mask is made one.
/^$/{
:a
N
/\n$/ba
s/^\n+(  <benchmark figures>)$/\n\1/
}
