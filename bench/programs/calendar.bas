1 size=2800
10 REM Prints the calendar of every month of a run of years, and counts Friday the 13ths
20 DIM days%(12),month$(12)
30 FOR m%=1 TO 12:READ month$(m%),days%(m%):NEXT
40 fridays%=0
50 FOR year%=1990 TO 1989+size
60   PRINT:PRINT "      ";year%
70   FOR m%=1 TO 12
80     n%=days%(m%):IF m%=2 AND FNleap(year%) THEN n%=29
90     first%=FNweekday(year%,m%,1)
100    PRINT:PRINT month$(m%)
110    PRINT " Mo Tu We Th Fr Sa Su"
120    PRINT SPC(3*first%);
130    FOR d%=1 TO n%
140      IF d%<10 THEN PRINT "  ";d%; ELSE PRINT " ";d%;
150      IF (first%+d%) MOD 7=0 THEN PRINT
160      IF d%=13 AND (first%+12) MOD 7=4 THEN fridays%=fridays%+1
170    NEXT
180    IF (first%+n%) MOD 7<>0 THEN PRINT
190  NEXT
200 NEXT
210 PRINT:PRINT "Friday the 13th: ";fridays%;" times"
220 END
300 DEF FNleap(y%)=(y% MOD 4=0 AND y% MOD 100<>0) OR y% MOD 400=0
310 REM 0 for Monday ... 6 for Sunday, by Zeller's congruence
320 DEF FNweekday(y%,m%,d%)
330 LOCAL k%,j%,h%
340 IF m%<3 THEN m%=m%+12:y%=y%-1
350 k%=y% MOD 100:j%=y% DIV 100
360 h%=(d%+(13*(m%+1)) DIV 5+k%+k% DIV 4+j% DIV 4+5*j%) MOD 7
370 =(h%+5) MOD 7
400 DATA January,31,February,28,March,31,April,30,May,31,June,30
410 DATA July,31,August,31,September,30,October,31,November,30,December,31
