1 size=1100
10 REM Conway's game of life on a 40 x 20 board with a dead border
20 w%=40:h%=20
30 DIM b%(w%+1,h%+1),n%(w%+1,h%+1)
40 REM an R-pentomino in the middle and a glider in the corner
50 b%(20,10)=1:b%(21,10)=1:b%(19,11)=1:b%(20,11)=1:b%(20,12)=1
60 b%(3,2)=1:b%(4,3)=1:b%(2,4)=1:b%(3,4)=1:b%(4,4)=1
70 FOR g%=1 TO size
80   FOR y%=1 TO h%
90     FOR x%=1 TO w%
100      n%(x%,y%)=b%(x%-1,y%-1)+b%(x%,y%-1)+b%(x%+1,y%-1)+b%(x%-1,y%)+b%(x%+1,y%)+b%(x%-1,y%+1)+b%(x%,y%+1)+b%(x%+1,y%+1)
110    NEXT x%
120  NEXT y%
130  pop%=0
140  FOR y%=1 TO h%
150    FOR x%=1 TO w%
160      c%=n%(x%,y%)
170      IF c%=3 THEN b%(x%,y%)=1 ELSE IF c%<>2 THEN b%(x%,y%)=0
180      pop%=pop%+b%(x%,y%)
190    NEXT x%
200  NEXT y%
210  IF g% MOD 50=0 THEN PRINT "generation ";g%;": ";pop%;" alive"
220 NEXT g%
230 FOR y%=1 TO h%
240   row$=""
250   FOR x%=1 TO w%
260     IF b%(x%,y%) THEN row$=row$+"#" ELSE row$=row$+"."
270   NEXT
280   PRINT row$
290 NEXT
