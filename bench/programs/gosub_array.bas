1 size=1500000
10 REM A loop closed by IF, a subroutine call and an inner FOR storing into an array
20 DIM m(5)
30 k=0:t=0
40 k=k+1
50 a=k/2*3+4-5
60 GOSUB 200
70 FOR l=1 TO 5:m(l)=a:NEXT
80 t=t+m(3)
90 IF k<size THEN 40
100 PRINT "k=";k;" total=";t
110 END
200 t=t+1
210 RETURN
