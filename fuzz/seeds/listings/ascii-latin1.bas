
10 PRINT "€Ï"
20 REM éÿ
