# The dated name kvMMDDCC.Y has six digits before its dot.
s/kv[0-9]{6}\.[0-9]+/kv<date>/g
4s/^[0-9]+$/<created>/
