1 size=4000000
10 REM Square roots of random numbers: SQR(RND(1)) averages two thirds
20 s=0:n=0
30 FOR i=1 TO size
40 r=RND(1)
50 s=s+SQR(r)
60 IF r<0.5 THEN n=n+1
70 NEXT
80 PRINT "mean x 10: ";INT(s/size*10)
90 PRINT "half below: ";INT(n/size*10+0.5)
