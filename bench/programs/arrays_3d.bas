1 size=100
10 REM Heat spreading through a cube (a 3-D real array), the slices of a 2-D
20 REM running-sum table, and a 1-D histogram of the cube's temperatures
30 n%=10
40 DIM t(n%+1,n%+1,n%+1),u(n%+1,n%+1,n%+1),s%(n%,n%),h%(9)
50 FOR pass%=1 TO size
60   FOR x%=0 TO n%+1:FOR y%=0 TO n%+1:FOR z%=0 TO n%+1:t(x%,y%,z%)=0:NEXT:NEXT:NEXT
70   FOR step%=1 TO 6
80     t(n% DIV 2,n% DIV 2,n% DIV 2)=1000
90     FOR x%=1 TO n%:FOR y%=1 TO n%:FOR z%=1 TO n%
100      u(x%,y%,z%)=(t(x%-1,y%,z%)+t(x%+1,y%,z%)+t(x%,y%-1,z%)+t(x%,y%+1,z%)+t(x%,y%,z%-1)+t(x%,y%,z%+1))/6
110    NEXT:NEXT:NEXT
120    FOR x%=1 TO n%:FOR y%=1 TO n%:FOR z%=1 TO n%:t(x%,y%,z%)=u(x%,y%,z%):NEXT:NEXT:NEXT
130  NEXT
140  FOR x%=1 TO n%:FOR y%=1 TO n%
150    c%=0:FOR z%=1 TO n%:IF t(x%,y%,z%)>0.01 THEN c%=c%+1
160    NEXT
170    s%(x%,y%)=c%+s%(x%-1,y%)+s%(x%,y%-1)-s%(x%-1,y%-1)
180  NEXT:NEXT
190  FOR i%=0 TO 9:h%(i%)=0:NEXT
200  FOR x%=1 TO n%:FOR y%=1 TO n%:FOR z%=1 TO n%
210    b%=INT(LOG(t(x%,y%,z%)+1E-9)+9):IF b%<0 THEN b%=0
220    IF b%>9 THEN b%=9
230    h%(b%)=h%(b%)+1
240  NEXT:NEXT:NEXT
250 NEXT
260 e=0:FOR x%=1 TO n%:FOR y%=1 TO n%:FOR z%=1 TO n%:e=e+t(x%,y%,z%):NEXT:NEXT:NEXT
270 PRINT "heat in the cube: ";e
280 PRINT "warm cells in the corner table: ";s%(n%,n%);", in the half: ";s%(n% DIV 2,n%)
290 FOR i%=0 TO 9:PRINT "1E";i%-9;": ";h%(i%):NEXT
