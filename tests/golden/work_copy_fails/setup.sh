mkdir workfile.dat
