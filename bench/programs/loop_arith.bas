1 size=6000000
10 REM Real arithmetic in a loop closed by IF ... THEN
20 k=0:s=0
30 k=k+1
40 a=k/2*3+4-5
50 s=s+a
60 IF k<size THEN 30
70 PRINT "k=";k;" sum=";s
