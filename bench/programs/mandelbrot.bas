1 size=55
10 REM The Mandelbrot set drawn in characters, in real arithmetic
20 shade$=" .:-=+*#%@"
30 FOR pass%=1 TO size
40   total%=0
50   FOR row%=0 TO 23
60     y=row%/12-1
70     line$=""
80     FOR col%=0 TO 63
90       x=col%/26-1.75:zr=0:zi=0:it%=0
100      REPEAT
110        t=zr*zr-zi*zi+x:zi=2*zr*zi+y:zr=t:it%=it%+1
120      UNTIL it%=50 OR zr*zr+zi*zi>4
130      total%=total%+it%
140      IF it%=50 THEN line$=line$+"@" ELSE line$=line$+MID$(shade$,it% MOD 9+1,1)
150    NEXT
160    IF pass%=size THEN PRINT "|";line$;"|"
170  NEXT
180 NEXT
190 PRINT "iterations: ";total%
