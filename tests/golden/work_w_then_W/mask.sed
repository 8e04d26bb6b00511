# The dated name kvMMDDCC.Y has six digits before its dot.
s/kv[0-9]{6}\.[0-9]+/kv<date>/g
# The new work file's creation time, and what follows from it.
4{/^1767323045$/!s/^[0-9]+$/<created>/}
s/^(  'Latest' File: kv<date>) .*$/\1 <created>/
s/^(      Work Time:) .*$/\1 <work time>/
s/^  Tot .* Per Hour$/  Tot <rates> Per Hour/
s/^  Tot .* \(8 Hr\.\) Day$/  Tot <rates> (8 Hr.) Day/
s/^  Tot +[-0-9. ]+ Day$/  Tot <rates> Day/
