1 size=2000000
10 REM Powers, logarithms and sines of a loop counter
20 k=0:s=0
30 k=k+1
40 a=k^2:b=LN(k):c=SIN(k)
50 s=s+a/1E6+b+c
60 IF k<size THEN 30
70 PRINT "sum=";s
