1 size=300
10 REM Tables of numbers in the print formats: fields, fixed decimals, exponents, hexadecimal
20 FOR pass%=1 TO size
30   @%=&90A
40   PRINT "         n    square      cube      root       n/7        ln"
50   FOR n%=1 TO 400
60     @%=&90A:PRINT n%;
70     @%=&A:PRINT n%*n%,n%*n%*n%;
80     @%=&2040A:PRINT SQR(n%),n%/7,LN(n%)
90   NEXT
100  @%=5
110  PRINT "multiplication"
120  FOR i%=1 TO 12
130    FOR j%=1 TO 12:PRINT i%*j%,;:NEXT
140    PRINT
150  NEXT
160  @%=&1030C
170  PRINT "powers of 7"
180  x=1:FOR i%=1 TO 30:x=x*7:PRINT i%;" ";x:NEXT
190  @%=&90A
200  FOR i%=1 TO 100:PRINT ~i%*4099;" ";:NEXT:PRINT
210 NEXT
