1 size=16000
10 REM Integer arithmetic: the longest Collatz chain, perfect and amicable numbers,
20 REM digit sums and happy numbers below a limit, in WHILE and REPEAT loops
30 best%=0:start%=0
40 FOR n%=1 TO size
50   m%=n%:steps%=0
60   WHILE m%<>1
70     IF m% AND 1 THEN m%=3*m%+1 ELSE m%=m% DIV 2
80     steps%=steps%+1
90   ENDWHILE
100  IF steps%>best% THEN best%=steps%:start%=n%
110 NEXT
120 PRINT "longest chain below ";size;": ";best%;" steps from ";start%
130 perfect$="":amicable%=0:happy%=0:digits%=0
140 FOR n%=2 TO size
150   s%=FNdivisors(n%)
160   IF s%=n% THEN perfect$=perfect$+" "+STR$(n%)
170   IF s%>n% THEN IF FNdivisors(s%)=n% THEN amicable%=amicable%+1
180   IF FNhappy(n%) THEN happy%=happy%+1
190   m%=n%:REPEAT digits%=digits%+m% MOD 10:m%=m% DIV 10:UNTIL m%=0
200 NEXT
210 PRINT "perfect:";perfect$
220 PRINT "amicable pairs: ";amicable%
230 PRINT "happy numbers: ";happy%
240 PRINT "sum of digits: ";digits%
250 END
300 REM the sum of the proper divisors
310 DEF FNdivisors(n%)
320 LOCAL d%,s%
330 s%=1:d%=2
340 WHILE d%*d%<=n%
350   IF n% MOD d%=0 THEN s%=s%+d%:IF d%*d%<>n% THEN s%=s%+n% DIV d%
360   d%=d%+1
370 ENDWHILE
380 =s%
400 DEF FNhappy(n%)
410 LOCAL s%,d%
420 REPEAT
430   s%=0
440   REPEAT d%=n% MOD 10:s%=s%+d%*d%:n%=n% DIV 10:UNTIL n%=0
450   n%=s%
460 UNTIL n%=1 OR n%=4
470 =(n%=1)
