1 size=250
10 REM A file of fixed-length records: written with PRINT#, read back in a scattered
20 REM order through PTR#, updated in place with OPENUP, then scanned with BGET#
30 recs%=200:size%=23
40 FOR pass%=1 TO size
50   f%=OPENOUT "PARTS.DAT"
60   FOR r%=0 TO recs%-1
70     name$=LEFT$("part"+STR$(r%*37 MOD 1000)+"           ",12)
80     PRINT#f%,name$,r%*3,r%*1.5
90   NEXT
100  CLOSE#f%
110  f%=OPENUP "PARTS.DAT":total=0
120  FOR i%=1 TO recs%
130    r%=(i%*71) MOD recs%
140    PTR#f%=r%*size%
150    INPUT#f%,name$,qty%,price
160    total=total+qty%*price
170    PTR#f%=r%*size%+13
180    PRINT#f%,qty%+pass%
190  NEXT
200  CLOSE#f%
210  f%=OPENIN "PARTS.DAT":lines%=0:qty%=0
220  WHILE NOT EOF#f%
230    IF BGET#f%=13 THEN lines%=lines%+1:INPUT#f%,q%:qty%=qty%+q%:PTR#f%=PTR#f%+5
240  ENDWHILE
250  CLOSE#f%
260 NEXT
270 PRINT "records ";lines%;", quantity ";qty%;", value ";total
