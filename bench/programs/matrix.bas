1 size=360
10 REM Inverts a matrix by Gauss-Jordan elimination with partial pivoting,
20 REM multiplies it back, and prints the determinant and the worst error
30 n%=16
40 DIM a(n%,n%),b(n%,2*n%),p(n%,n%)
50 FOR pass%=1 TO size
60   FOR i%=1 TO n%:FOR j%=1 TO n%
70     a(i%,j%)=((i%*7+j%*13+pass%) MOD 17)/4-2
80     IF i%=j% THEN a(i%,j%)=a(i%,j%)+n%
90   NEXT:NEXT
100  PROCinvert
110  worst=0
120  FOR i%=1 TO n%:FOR j%=1 TO n%
130    s=0:FOR k%=1 TO n%:s=s+a(i%,k%)*b(k%,j%+n%):NEXT
140    IF i%=j% THEN s=s-1
150    IF ABS(s)>worst THEN worst=ABS(s)
160  NEXT:NEXT
170  IF pass% MOD (size DIV 3)=0 THEN PRINT "pass ";pass%;": determinant ";det;", error below 1E-6: ";worst<1E-6
180 NEXT
190 END
200 DEF PROCinvert
210 LOCAL i%,j%,k%,r%,m,t
220 FOR i%=1 TO n%:FOR j%=1 TO n%
230   b(i%,j%)=a(i%,j%):b(i%,j%+n%)=0
240 NEXT:b(i%,i%+n%)=1:NEXT
250 det=1
260 FOR k%=1 TO n%
270   r%=k%
280   FOR i%=k% TO n%:IF ABS(b(i%,k%))>ABS(b(r%,k%)) THEN r%=i%
290   NEXT
300   IF r%<>k% THEN det=-det:FOR j%=1 TO 2*n%:t=b(k%,j%):b(k%,j%)=b(r%,j%):b(r%,j%)=t:NEXT
310   m=b(k%,k%):det=det*m
320   FOR j%=1 TO 2*n%:b(k%,j%)=b(k%,j%)/m:NEXT
330   FOR i%=1 TO n%
340     IF i%<>k% THEN m=b(i%,k%):FOR j%=k% TO 2*n%:b(i%,j%)=b(i%,j%)-m*b(k%,j%):NEXT
350   NEXT
360 NEXT
370 ENDPROC
